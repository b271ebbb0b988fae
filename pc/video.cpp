// The VGA: memory, registers, ports, BIOS video services and rendering.
#include "pc/video.h"

#include <algorithm>
#include <cstring>

#include "pc/config.h"
#include "pc/fonts.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "pc/vga_planar.h"

namespace pc::video {
namespace {

std::uint8_t vram[kVramBytes];
int mode = kModeText;
Crtc crtc;
std::uint8_t crtc_index = 0;
std::array<std::uint8_t, 16> attr_palette{};
std::uint8_t attr_index = 0, attr_mode_control = 0x0C;
bool attr_flip = false;  // false: next 3C0h write is an index
std::array<std::array<std::uint8_t, 3>, 256> dac{};
std::uint8_t dac_write = 0, dac_read = 0, dac_write_comp = 0, dac_read_comp = 0, dac_mask = 0xFF;
unsigned vesa_bank = 0;
int cursor_row = 0, cursor_col = 0;  // BIOS cursor of page 0
Micros last_status_read = ~Micros{0};
std::uint64_t last_status_io = 0;  // port access count of that read

constexpr std::array<std::uint8_t, 16> kEgaAttributes = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

// The 64 colours of the EGA (rgbRGB bits) as the BIOS loads them into the DAC.
void LoadEgaDac() {
  for (int i = 0; i < 64; ++i) {
    dac[i][0] = static_cast<std::uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    dac[i][1] = static_cast<std::uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    dac[i][2] = static_cast<std::uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
  }
  for (int i = 64; i < 256; ++i) dac[i] = {0, 0, 0};
}

// The VGA BIOS default 256-colour palette: 16 CGA colours, 16 greys, then
// 24-step hue wheels at three saturations and three intensities.
void LoadVgaDac() {
  static const std::uint8_t kCga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const std::uint8_t kGrey[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
  static const std::uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int i = 0; i < 16; ++i) dac[i] = {kCga[i][0], kCga[i][1], kCga[i][2]};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
  int e = 32;
  for (const auto& v : kLevels) {
    const std::uint8_t lo = v[0], hi = v[4];
    for (int h = 0; h < 24; ++h) {
      // Hue wheel blue -> magenta -> red -> yellow -> green -> cyan -> blue.
      std::uint8_t r, g, b;
      int seg = h / 4, k = h % 4;
      switch (seg) {
        case 0:
          r = v[k];
          g = lo;
          b = hi;
          break;
        case 1:
          r = hi;
          g = lo;
          b = v[4 - k];
          break;
        case 2:
          r = hi;
          g = v[k];
          b = lo;
          break;
        case 3:
          r = v[4 - k];
          g = hi;
          b = lo;
          break;
        case 4:
          r = lo;
          g = hi;
          b = v[k];
          break;
        default:
          r = lo;
          g = v[4 - k];
          b = hi;
          break;
      }
      dac[e++] = {r, g, b};
    }
  }
  for (; e < 256; ++e) dac[e] = {0, 0, 0};
}

void SyncCrtcFields() {
  auto& r = crtc.regs;
  crtc.start_address = static_cast<std::uint16_t>(r[0x0C] << 8 | r[0x0D]);
  crtc.preset_row_scan = r[0x08] & 0x1F;
  crtc.max_scan_line = r[0x09] & 0x1F;
  crtc.cursor_start = r[0x0A];
  crtc.cursor_end = r[0x0B];
  crtc.cursor_location = static_cast<std::uint16_t>(r[0x0E] << 8 | r[0x0F]);
  crtc.offset = r[0x13];
}

void SetCrtc(int index, std::uint8_t v) {
  crtc.regs[index] = v;
  SyncCrtcFields();
}

bool InRetrace(Micros t) { return t - FrameStart(FrameAt(t)) < kRetraceLength; }
Micros NextStatusChange(Micros t) {
  std::uint64_t n = FrameAt(t);
  return InRetrace(t) ? FrameStart(n) + kRetraceLength : FrameStart(n + 1);
}

std::uint8_t StatusIn() {
  Micros t = Now();
  // A loop that polls the status port (two reads in a row at one instant,
  // no other port between) waits for the next edge of bit 3. A single read,
  // such as one that resets the attribute flip-flop, takes no time.
  if (t == last_status_read && IoCount() == last_status_io + 1) {
    RunUntil(NextStatusChange(t));
    t = Now();
  }
  last_status_read = t;
  last_status_io = IoCount();
  attr_flip = false;
  bool vr = InRetrace(t);
  return static_cast<std::uint8_t>((vr ? 0x08 : 0) | (vr ? 0x01 : 0));
}

std::uint8_t PortInVga(std::uint16_t port) {
  switch (port) {
    case 0x3C0:
      return attr_index;
    case 0x3C1:
      return attr_index < 16 ? attr_palette[attr_index] : attr_mode_control;
    case 0x3C4:
    case 0x3C5:
    case 0x3CE:
    case 0x3CF:
      return vga_planar::PortIn(port);
    case 0x3C6:
      return dac_mask;
    case 0x3C7:
      return 0x03;  // DAC state: read mode
    case 0x3C8:
      return dac_write;
    case 0x3C9: {
      std::uint8_t v = dac[dac_read][dac_read_comp];
      if (++dac_read_comp == 3) {
        dac_read_comp = 0;
        ++dac_read;
      }
      return v;
    }
    case 0x3D4:
      return crtc_index;
    case 0x3D5:
      return crtc_index < crtc.regs.size() ? crtc.regs[crtc_index] : 0xFF;
    case 0x3DA:
      return StatusIn();
  }
  return 0xFF;
}

void PortOutVga(std::uint16_t port, std::uint8_t v) {
  switch (port) {
    case 0x3C0:
      if (!attr_flip) {
        attr_index = v & 0x1F;
      } else if (attr_index < 16) {
        attr_palette[attr_index] = v & 0x3F;
      } else if (attr_index == 0x10) {
        attr_mode_control = v;
      }
      attr_flip = !attr_flip;
      break;
    case 0x3C4:
    case 0x3C5:
    case 0x3CE:
    case 0x3CF:
      vga_planar::PortOut(port, v);
      break;
    case 0x3C6:
      dac_mask = v;
      break;
    case 0x3C7:
      dac_read = v;
      dac_read_comp = 0;
      break;
    case 0x3C8:
      dac_write = v;
      dac_write_comp = 0;
      break;
    case 0x3C9:
      dac[dac_write][dac_write_comp] = v & 0x3F;
      if (++dac_write_comp == 3) {
        dac_write_comp = 0;
        ++dac_write;
      }
      break;
    case 0x3D4:
      crtc_index = v;
      break;
    case 0x3D5:
      if (crtc_index < crtc.regs.size()) SetCrtc(crtc_index, v);
      break;
  }
}

void UpdateHardwareCursor() {
  if (mode != kModeText) return;
  unsigned loc = crtc.start_address + static_cast<unsigned>(cursor_row * 80 + cursor_col);
  SetCrtc(0x0E, static_cast<std::uint8_t>(loc >> 8));
  SetCrtc(0x0F, static_cast<std::uint8_t>(loc));
}

void ChargeWords(std::size_t bytes) {
  if (bytes) RunUntil(Now() + (bytes + 1) / 2);
}

// The BIOS bell of the teletype.
void Bell() {
  speaker::Tone(896);
  DelayMs(120);
  speaker::Off();
}

// Teletype on the linear 256-colour modes (13h: 8x8 cells, 101h: 8x16).
void TeletypeLinear(std::uint8_t ch, std::uint8_t color) {
  const int w = mode == kModeMcga ? 320 : 640;
  const int gh = mode == kModeMcga ? 8 : 16;
  const int rows = mode == kModeMcga ? 25 : 30, cols = w / 8;
  const std::uint8_t* font = mode == kModeMcga ? fonts::k8x8 : fonts::k8x16;
  switch (ch) {
    case 7:
      Bell();
      return;
    case 8:
      if (cursor_col > 0) --cursor_col;
      return;
    case 10:
      ++cursor_row;
      break;
    case 13:
      cursor_col = 0;
      return;
    default:
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < 8; ++x)
          vram[(cursor_row * gh + y) * w + cursor_col * 8 + x] =
              (font[ch * gh + y] & (0x80 >> x)) ? color : 0;
      if (++cursor_col == cols) {
        cursor_col = 0;
        ++cursor_row;
      }
  }
  if (cursor_row >= rows) {
    std::memmove(vram, vram + w * gh, static_cast<std::size_t>(w) * gh * (rows - 1));
    std::memset(vram + w * gh * (rows - 1), 0, static_cast<std::size_t>(w) * gh);
    cursor_row = rows - 1;
  }
}

void TeletypeText(std::uint8_t ch) {
  switch (ch) {
    case 7:
      Bell();
      return;
    case 8:
      if (cursor_col > 0) --cursor_col;
      break;
    case 10:
      ++cursor_row;
      break;
    case 13:
      cursor_col = 0;
      break;
    default:
      vram[(cursor_row * 80 + cursor_col) * 2] = ch;
      if (++cursor_col == 80) {
        cursor_col = 0;
        ++cursor_row;
      }
  }
  if (cursor_row > 24) {
    std::uint8_t attr = vram[(24 * 80 + cursor_col) * 2 + 1];
    std::memmove(vram, vram + 160, 24 * 160);
    for (int c = 0; c < 80; ++c) {
      vram[24 * 160 + c * 2] = ' ';
      vram[24 * 160 + c * 2 + 1] = attr;
    }
    cursor_row = 24;
  }
  UpdateHardwareCursor();
}

std::size_t DisplayedBytes(int m) {
  switch (m) {
    case kModeText:
      return kTextBytes;
    case kModeEga:
      return 4 * kPlaneBytes;
    case kModeMcga:
      return 64000;
    default:
      return 640 * 480;
  }
}

}  // namespace

std::uint8_t* TextMemory() { return vram; }
std::uint8_t* Vram() { return vram; }

void CopyToText(std::size_t offset, const void* src, std::size_t bytes) {
  if (offset >= kTextBytes) return;
  bytes = std::min(bytes, kTextBytes - offset);
  std::memcpy(vram + offset, src, bytes);
  ChargeWords(bytes);
}

void CopyFromText(std::size_t offset, void* dst, std::size_t bytes) {
  if (offset >= kTextBytes) return;
  bytes = std::min(bytes, kTextBytes - offset);
  std::memcpy(dst, vram + offset, bytes);
  ChargeWords(bytes);
}

std::uint8_t ReadA000(std::uint32_t offset) {
  offset &= 0xFFFF;
  switch (mode) {
    case kModeEga:
      return vga_planar::Read(offset);
    case kModeMcga:
      return vram[offset];
    case kModeVesa101: {
      std::size_t a = vesa_bank * 65536u + offset;
      return a < kVramBytes ? vram[a] : 0xFF;
    }
  }
  return 0xFF;
}

void WriteA000(std::uint32_t offset, std::uint8_t value) {
  offset &= 0xFFFF;
  switch (mode) {
    case kModeEga:
      vga_planar::Write(offset, value);
      break;
    case kModeMcga:
      vram[offset] = value;
      break;
    case kModeVesa101: {
      std::size_t a = vesa_bank * 65536u + offset;
      if (a < kVramBytes) vram[a] = value;
      break;
    }
  }
}

void CopyToA000(std::uint32_t offset, const void* src, std::size_t bytes) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  // A move that runs past the 64 KB window wraps inside it, as the segment does.
  for (std::size_t i = 0; i < bytes; ++i) WriteA000(static_cast<std::uint32_t>(offset + i), p[i]);
  ChargeWords(bytes);
}

void SetMode(int m) {
  if (m != kModeText && m != kModeEga && m != kModeMcga && m != kModeVesa101) return;
  mode = m;
  crtc = Crtc{};
  crtc.regs.fill(0);
  crtc.regs[0x09] = m == kModeText ? 0x4F : (m == kModeMcga ? 0x41 : 0x40);
  crtc.regs[0x0A] = m == kModeText ? 0x06 : 0x20;
  crtc.regs[0x0B] = m == kModeText ? 0x07 : 0x00;
  crtc.regs[0x13] = m == kModeMcga ? 40 : (m == kModeVesa101 ? 80 : 40);
  SyncCrtcFields();
  attr_flip = false;
  attr_mode_control = m == kModeText ? 0x0C : (m == kModeEga ? 0x01 : 0x41);
  vesa_bank = 0;
  cursor_row = cursor_col = 0;
  dac_mask = 0xFF;
  if (m == kModeText) {
    for (std::size_t i = 0; i < kTextBytes; i += 2) {
      vram[i] = ' ';
      vram[i + 1] = 0x07;
    }
    attr_palette = kEgaAttributes;
    LoadEgaDac();
  } else if (m == kModeEga) {
    std::memset(vram, 0, 4 * kPlaneBytes);
    attr_palette = kEgaAttributes;
    LoadEgaDac();
    vga_planar::Reset();
  } else {
    std::memset(vram, 0, m == kModeMcga ? 4 * kPlaneBytes : kVramBytes);
    for (int i = 0; i < 16; ++i) attr_palette[i] = static_cast<std::uint8_t>(i);
    LoadVgaDac();
  }
  UpdateHardwareCursor();
}

int Mode() { return mode; }

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  SetCrtc(0x0A, start & 0x3F);
  SetCrtc(0x0B, end & 0x1F);
}

void SetCursorPos(int row, int col) {
  cursor_row = std::clamp(row, 0, 24);
  cursor_col = std::clamp(col, 0, 79);
  UpdateHardwareCursor();
}

void GetCursorPos(int& row, int& col) {
  row = cursor_row;
  col = cursor_col;
}

void Teletype(std::uint8_t ch, std::uint8_t color) {
  switch (mode) {
    case kModeText:
      TeletypeText(ch);
      break;
    case kModeEga:
      vga_planar::Teletype(ch, color);
      break;
    default:
      TeletypeLinear(ch, color);
      break;
  }
}

void LoadDacBlock(int first, int count, const std::uint8_t* rgb) {
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) dac[first + i][c] = rgb[i * 3 + c] & 0x3F;
}

void ReadDacBlock(int first, int count, std::uint8_t* rgb) {
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = dac[first + i][c];
}

bool IsVgaOrEga() { return config().adapter != Adapter::Cga; }

void SetVesaBank(unsigned bank) { vesa_bank = bank; }
unsigned VesaBank() { return vesa_bank; }

const Crtc& CrtcState() { return crtc; }
const std::array<std::uint8_t, 16>& AttributePalette() { return attr_palette; }
const std::array<std::array<std::uint8_t, 3>, 256>& Dac() { return dac; }

std::uint8_t AttributeModeControl() { return attr_mode_control; }

bool CursorVisible() { return mode == kModeText && CursorShapeVisible(crtc); }

void CaptureFrame(Frame& f, std::uint64_t number) {
  f.mode = mode;
  f.number = number;
  f.crtc = crtc;
  f.attribute_palette = attr_palette;
  f.attribute_mode_control = attr_mode_control;
  f.dac = dac;
  // Characters blink on a 32-frame cycle, the cursor on a 16-frame cycle.
  f.blink_phase = (number & 16) == 0;
  f.cursor_phase = (number & 8) == 0;
  std::size_t n = DisplayedBytes(mode);
  f.memory.assign(vram, vram + n);
}

void ScrollWindow(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  top = std::clamp(top, 0, 24);
  bottom = std::clamp(bottom, top, 24);
  left = std::clamp(left, 0, 79);
  right = std::clamp(right, left, 79);
  const int height = bottom - top + 1;
  if (lines == 0 || lines >= height || -lines >= height) lines = height;
  // Cell copy and blank for each mode's cell layout.
  auto copy_row = [&](int to, int from) {
    if (mode == kModeText) {
      std::memmove(vram + (to * 80 + left) * 2, vram + (from * 80 + left) * 2,
                   static_cast<std::size_t>(right - left + 1) * 2);
    } else if (mode == kModeEga) {
      for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 14; ++y)
          std::memmove(vram + p * kPlaneBytes + (to * 14 + y) * 80 + left,
                       vram + p * kPlaneBytes + (from * 14 + y) * 80 + left,
                       static_cast<std::size_t>(right - left + 1));
    }
  };
  auto blank_row = [&](int r) {
    if (mode == kModeText) {
      for (int c = left; c <= right; ++c) {
        vram[(r * 80 + c) * 2] = ' ';
        vram[(r * 80 + c) * 2 + 1] = attr;
      }
    } else if (mode == kModeEga) {
      std::uint8_t bg = (attr >> 4) & 0x0F;
      for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 14; ++y)
          std::memset(vram + p * kPlaneBytes + (r * 14 + y) * 80 + left, (bg >> p) & 1 ? 0xFF : 0,
                      static_cast<std::size_t>(right - left + 1));
    }
  };
  if (lines > 0) {
    for (int r = top; r + lines <= bottom; ++r) copy_row(r, r + lines);
    for (int r = bottom - lines + 1; r <= bottom; ++r) blank_row(r);
  } else {
    int n = -lines;
    for (int r = bottom; r - n >= top; --r) copy_row(r, r - n);
    for (int r = top; r < top + n; ++r) blank_row(r);
  }
}

void Reset() {
  static bool ports_registered = false;
  if (!ports_registered) {
    RegisterPorts(0x3C0, 0x3CF, PortInVga, PortOutVga);
    RegisterPorts(0x3D4, 0x3D5, PortInVga, PortOutVga);
    RegisterPorts(0x3DA, 0x3DA, PortInVga, PortOutVga);
    ports_registered = true;
  }
  last_status_read = ~Micros{0};
  SetMode(kModeText);
}

}  // namespace pc::video
