// Frame to picture: text in 9-dot cells with the 9th-column rule or in 8-dot
// ones, with pel panning, blink and the hardware cursor; planar 16-colour
// and linear 256-colour graphics.
#include "pc/video/render.h"

#include <array>
#include <bit>
#include <cstring>

#include "pc/video/attribute.h"
#include "pc/video/fonts.h"

namespace pc::video {
namespace {

std::uint8_t PlanarPixel(const std::uint8_t* mem, std::size_t offset, int bit) {
  std::uint8_t v = 0;
  for (int p = 0; p < 4; ++p)
    if (mem[p * kPlaneBytes + offset] & (0x80 >> bit)) v |= static_cast<std::uint8_t>(1 << p);
  return v;
}

using Palette = std::array<std::uint32_t, 256>;

// The frame's DAC as 32-bit pixels, converted once per frame.
Palette DacPixels(const Frame& f) {
  Palette p;
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i] = std::uint32_t{Expand6(f.dac[i][0])} << 16 | std::uint32_t{Expand6(f.dac[i][1])} << 8 |
           Expand6(f.dac[i][2]);
  return p;
}

// The 16 attribute colours through the attribute palette.
std::array<std::uint32_t, 16> AttributePixels(const Frame& f, const Palette& dac) {
  std::array<std::uint32_t, 16> c;
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = dac[f.attribute_palette[i]];
  return c;
}

// The 8x16 font in the character generator's layout, for frames made
// without glyphs.
const std::uint8_t* DefaultGlyphs() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(2 * kGlyphTableBytes, 0);
    for (std::size_t map = 0; map < 2; ++map)
      for (std::size_t ch = 0; ch < 256; ++ch)
        std::memcpy(&t[map * kGlyphTableBytes + ch * 32], &fonts::k8x16[ch * 16], 16);
    return t;
  }();
  return table.data();
}

// Text: the row's cells from the start address, the row pitch from the CRT
// controller's offset, 8 or 9 dots a character; a pel shift moves the
// picture left, so part of the 81st cell comes into view.
void RenderText(const Frame& f, const Palette& dac, std::uint32_t* out) {
  const std::uint8_t* mem = f.memory.data();
  const std::uint8_t* glyphs =
      f.glyphs.size() == 2 * kGlyphTableBytes ? f.glyphs.data() : DefaultGlyphs();
  const auto colour = AttributePixels(f, dac);
  const int cell_h = (f.crtc.max_scan_line & 0x1F) + 1;
  const int pitch = f.crtc.offset * 2;  // cells per row
  const bool blink_enabled = (f.attribute_mode_control & 0x08) != 0;
  const bool cursor_shape = CursorShapeVisible(f.crtc);
  const bool eight = EightDotText(f);
  const int dots = eight ? 8 : 9, width = 80 * dots;
  const int shift = PelShift(f.attribute_pel_panning, eight);
  const int cells = shift ? 81 : 80;
  std::array<std::uint32_t, 81 * 9> row_pixels;
  for (int y = 0; y < 400; ++y) {
    int line = y + f.crtc.preset_row_scan;
    int row = line / cell_h, scan = line % cell_h;
    std::uint32_t* px = shift ? row_pixels.data() : out + static_cast<std::size_t>(y) * width;
    for (int col = 0; col < cells; ++col, px += dots) {
      unsigned cell = (f.crtc.start_address + static_cast<unsigned>(row * pitch + col)) & 0x3FFF;
      std::uint8_t ch = mem[cell * 2], attr = mem[cell * 2 + 1];
      std::uint8_t fg = attr & 0x0F, bg = blink_enabled ? (attr >> 4) & 7 : attr >> 4;
      const std::uint8_t* glyph = glyphs + (attr & 0x08 ? kGlyphTableBytes : 0) + ch * 32;
      std::uint8_t bits = scan < 32 ? glyph[scan] : 0;
      if (blink_enabled && (attr & 0x80) && !f.blink_phase) bits = 0;
      bool ninth = (ch >= 0xC0 && ch <= 0xDF) && (bits & 1);
      if (cursor_shape && f.cursor_phase && cell == (f.crtc.cursor_location & 0x3FFFu) &&
          scan >= (f.crtc.cursor_start & 0x1F) && scan <= (f.crtc.cursor_end & 0x1F)) {
        bits = 0xFF;
        ninth = true;
      }
      const std::uint32_t on = colour[fg], off = colour[bg];
      for (int x = 0; x < 8; ++x) px[x] = bits & (0x80 >> x) ? on : off;
      if (!eight) px[8] = ninth ? on : off;
    }
    if (shift)
      std::memcpy(out + static_cast<std::size_t>(y) * width, row_pixels.data() + shift,
                  static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
}

void RenderPlanar(const Frame& f, const Palette& dac, std::uint32_t* out) {
  const auto colour = AttributePixels(f, dac);
  const std::uint8_t* mem = f.memory.data();
  for (std::size_t offset = 0; offset < 350 * 80; ++offset, out += 8) {
    const unsigned p0 = mem[offset], p1 = mem[kPlaneBytes + offset],
                   p2 = mem[2 * kPlaneBytes + offset], p3 = mem[3 * kPlaneBytes + offset];
    for (int bit = 0; bit < 8; ++bit) {
      const int s = 7 - bit;
      out[bit] =
          colour[(p0 >> s & 1) | (p1 >> s & 1) << 1 | (p2 >> s & 1) << 2 | (p3 >> s & 1) << 3];
    }
  }
}

void RenderLinear(const Frame& f, const Palette& dac, std::uint32_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = dac[f.memory[i]];
}

// Blue, green, red, unused: the pixel as a 0x00RRGGBB word, no DAC.
void RenderTrueColour(const Frame& f, std::uint32_t* out, std::size_t n) {
  const std::uint8_t* p = f.memory.data();
  if constexpr (std::endian::native == std::endian::little) {
    // The memory's order is the word's: one copy, the unused byte masked.
    std::memcpy(out, p, n * kTrueColourBytes);
    for (std::size_t i = 0; i < n; ++i) out[i] &= 0xFFFFFFu;
    return;
  }
  for (std::size_t i = 0; i < n; ++i, p += kTrueColourBytes)
    out[i] = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

}  // namespace

bool EightDotText(const Frame& f) { return (f.clocking_mode & 0x01) != 0; }

Size NativeSize(const Frame& f) {
  switch (f.mode) {
    case kModeText:
      return {EightDotText(f) ? 640 : 720, 400};
    case kModeEga:
      return {640, 350};
    case kModeMcga:
      return {320, 200};
    default:
      return {640, 480};
  }
}

void RenderPixels(const Frame& f, PixelImage& out) {
  Size s = NativeSize(f);
  out.width = s.width;
  out.height = s.height;
  const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
  out.pixels.resize(n);
  if (f.mode == kModeVesa112) {
    RenderTrueColour(f, out.pixels.data(), n);
    return;
  }
  const Palette dac = DacPixels(f);
  if (f.mode == kModeText) {
    RenderText(f, dac, out.pixels.data());
  } else if (f.mode == kModeEga) {
    RenderPlanar(f, dac, out.pixels.data());
  } else {
    RenderLinear(f, dac, out.pixels.data(), n);
  }
}

void RenderFrame(const Frame& f, Image& out) {
  PixelImage px;
  RenderPixels(f, px);
  out.width = px.width;
  out.height = px.height;
  out.rgb.resize(px.pixels.size() * 3);
  std::uint8_t* rgb = out.rgb.data();
  for (std::uint32_t p : px.pixels) {
    *rgb++ = static_cast<std::uint8_t>(p >> 16);
    *rgb++ = static_cast<std::uint8_t>(p >> 8);
    *rgb++ = static_cast<std::uint8_t>(p);
  }
}

bool SamePicture(const Frame& a, const Frame& b) {
  if (a.mode != b.mode || a.memory != b.memory || a.glyphs != b.glyphs ||
      a.crtc.regs != b.crtc.regs || a.dac != b.dac || a.attribute_palette != b.attribute_palette ||
      a.attribute_mode_control != b.attribute_mode_control ||
      a.attribute_pel_panning != b.attribute_pel_panning || a.clocking_mode != b.clocking_mode ||
      a.misc_output != b.misc_output)
    return false;
  if (a.mode != kModeText) return true;
  if (a.cursor_phase != b.cursor_phase && CursorShapeVisible(a.crtc)) return false;
  if (a.blink_phase != b.blink_phase && (a.attribute_mode_control & 0x08)) {
    for (int r = 0; r < 26; ++r)
      for (int c = 0; c < 81; ++c) {
        unsigned cell =
            (a.crtc.start_address + static_cast<unsigned>(r * a.crtc.offset * 2 + c)) & 0x3FFF;
        if (a.memory[cell * 2 + 1] & 0x80) return false;
      }
  }
  return true;
}

std::vector<std::uint8_t> DumpVram(const Frame& f) {
  if (f.mode == kModeText) return {};
  if (f.mode == kModeEga) {
    std::vector<std::uint8_t> out(640 * 350);
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x)
        out[static_cast<std::size_t>(y) * 640 + x] =
            PlanarPixel(f.memory.data(), static_cast<std::size_t>(y) * 80 + x / 8, x & 7);
    return out;
  }
  return f.memory;
}

}  // namespace pc::video
