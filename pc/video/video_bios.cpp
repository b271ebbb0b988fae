/*
 * Holds the current video mode and the BIOS cursor, and carries out the BIOS services by
 * programming the card's other devices or writing video memory directly. SetMode is the centre: it
 * records the mode, loads each device's defaults, and homes the cursor. The cursor calls store a
 * position and pass it on to the CRT controller in text mode, while ScrollWindow picks its memory
 * layout from the recorded mode. ResetVideoBios clears the state and then goes through SetMode, so
 * power-on and a mode 3 set share one path.
 */
#include "pc/video/video_bios.h"

#include <algorithm>
#include <cstring>

#include "pc/config.h"
#include "pc/video/attribute.h"
#include "pc/video/crtc.h"
#include "pc/video/dac.h"
#include "pc/video/fonts.h"
#include "pc/video/misc_output.h"
#include "pc/video/vga.h"
#include "pc/video/vga_memory.h"
#include "pc/video/vga_planar.h"

namespace pc::video {
namespace {

constexpr std::size_t kGlyphBytes = 32, kBlockBytes = 256 * kGlyphBytes;

std::uint8_t* BlockAt(int block) {
  // Blocks 0-3 lie at 16 KB steps, 4-7 at the 8 KB between them.
  const std::size_t b = static_cast<std::size_t>(block & 7);
  // Block 1 starts at 4000h, block 4 at 2000h, and block 5 at 4000h + 2000h = 6000h within plane
  // 2.
  const std::size_t offset = (b & 3) * 2 * kBlockBytes + (b >> 2) * kBlockBytes;
  return Vram() + 2 * kPlaneBytes + offset;
}

struct State {
  int mode = kModeText;
  int cursor_row = 0, cursor_col = 0;  // BIOS cursor of page 0
};
State state;

// The location counts cells from the start of text memory, without the display start: row 3,
// column 4 gives 244, sent as high byte 0 and low byte F4h. In graphics modes the position is kept
// in state only.
void UpdateHardwareCursor() {
  if (state.mode != kModeText) return;
  const unsigned loc = static_cast<unsigned>(state.cursor_row * 80 + state.cursor_col);
  SetCrtcRegister(kCrtcCursorHigh, static_cast<std::uint8_t>(loc >> 8));
  SetCrtcRegister(kCrtcCursorLow, static_cast<std::uint8_t>(loc));
}

}  // namespace

// An unsupported mode number returns before anything is touched, so the old mode, screen and
// cursor stay.
void SetMode(int m) {
  if (m != kModeText && m != kModeEga && m != kModeMcga && m != kModeVesa101 && m != kModeVesa112)
    return;
  state.mode = m;
  LoadCrtcForMode(m);
  LoadAttributesForMode(m);
  LoadDacForMode(m);
  MapMemoryForMode(m);
  // Reset also zeroes the clocking mode, so it has to come before LoadClockingModeForMode.
  if (m == kModeEga) vga_planar::Reset();
  vga_planar::LoadClockingModeForMode(m);
  LoadMiscOutputForMode(m);
  if (m == kModeText) {
    vga_planar::ResetCharacterMaps();
    // Both character maps now point at block 0, where this font goes. Loading comes after
    // MapMemoryForMode, so its clearing cannot remove the new glyphs.
    LoadFont(0, 0, 256, 16, fonts::k8x16);
  }
  state.cursor_row = state.cursor_col = 0;
  UpdateHardwareCursor();
}

int Mode() { return state.mode; }

// Clamping keeps the writes inside one block: first 250 with count 20 loads just 6 glyphs. The
// source is packed at height bytes per glyph, while the destination advances 32 bytes each time.
void LoadFont(int block, int first, int count, int height, const std::uint8_t* rows) {
  height = std::clamp(height, 0, static_cast<int>(kGlyphBytes));
  first = std::clamp(first, 0, 255);
  count = std::clamp(count, 0, 256 - first);
  std::uint8_t* glyph = BlockAt(block) + first * kGlyphBytes;
  for (int g = 0; g < count; ++g, glyph += kGlyphBytes, rows += height) {
    std::memcpy(glyph, rows, static_cast<std::size_t>(height));
    // Clears the rows below the glyph, so a shorter font leaves no remains of a taller one.
    std::memset(glyph + height, 0, kGlyphBytes - static_cast<std::size_t>(height));
  }
}

const std::uint8_t* FontBlock(int block) { return BlockAt(block); }

// Start keeps bit 5, the VGA's cursor-off bit, along with the scan line; end keeps the scan line
// alone.
void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  SetCrtcRegister(kCrtcCursorStart, start & 0x3F);
  SetCrtcRegister(kCrtcCursorEnd, end & 0x1F);
}

void SetCursorPos(int row, int col) { MoveCursor(std::clamp(row, 0, 24), std::clamp(col, 0, 79)); }

// Takes the position unclamped, since a mode's grid can exceed the 25 rows SetCursorPos allows;
// the caller must stay within the grid.
void MoveCursor(int row, int col) {
  state.cursor_row = row;
  state.cursor_col = col;
  UpdateHardwareCursor();
}

void GetCursorPos(int& row, int& col) {
  row = state.cursor_row;
  col = state.cursor_col;
}

void LoadDacBlock(int first, int count, const std::uint8_t* rgb) {
  LoadDacEntries(first, count, rgb);
}

void ReadDacBlock(int first, int count, std::uint8_t* rgb) { ReadDacEntries(first, count, rgb); }

bool IsVgaOrEga() { return config().adapter != Adapter::Cga; }

bool CursorVisible() { return state.mode == kModeText && CursorShapeVisible(CrtcState()); }

void ScrollWindow(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  std::uint8_t* vram = Vram();
  const int mode = state.mode;
  top = std::clamp(top, 0, 24);
  // Clamping bottom against the already clamped top keeps the height at 1 or more, even for
  // reversed corners.
  bottom = std::clamp(bottom, top, 24);
  left = std::clamp(left, 0, 79);
  right = std::clamp(right, left, 79);
  const int height = bottom - top + 1;
  // With lines equal to the height, the copy loop below finds no source row and every row is
  // blanked.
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
      // The background is the attribute's high nibble: 1Fh gives colour 1, filling plane 0 with
      // FFh and the others with 0.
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
    // Scrolling down needs the opposite order, bottom row first, for the same reason.
    for (int r = bottom; r - n >= top; --r) copy_row(r, r - n);
    for (int r = top; r < top + n; ++r) blank_row(r);
  }
}

void ResetVideoBios() {
  state = State{};
  SetMode(kModeText);
}

}  // namespace pc::video
