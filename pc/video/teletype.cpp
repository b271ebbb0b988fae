// BIOS 10h/0Eh: one teletype for every mode. The controls and the cursor
// walk are the same everywhere; each mode supplies its grid, how a glyph is
// drawn into a cell and how the screen scrolls one row up.
#include <cstring>

#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "pc/video/fonts.h"
#include "pc/video/vga.h"
#include "pc/video/vga_memory.h"
#include "pc/video/vga_planar.h"
#include "pc/video/video_bios.h"

namespace pc::video {
namespace {

struct TeletypeScreen {
  int rows, cols;
  void (*draw)(std::uint8_t ch, std::uint8_t color, int row, int col);
  void (*scroll)(int cursor_col);  // the whole screen one text row up
};

// Text: the character goes into the cell, its attribute stays.
void DrawText(std::uint8_t ch, std::uint8_t, int row, int col) {
  TextMemory()[(row * 80 + col) * 2] = ch;
}

// The new bottom row takes the attribute of the cell under the cursor.
void ScrollText(int cursor_col) {
  std::uint8_t* t = TextMemory();
  const std::uint8_t attr = t[(24 * 80 + cursor_col) * 2 + 1];
  std::memmove(t, t + 160, 24 * 160);
  for (int c = 0; c < 80; ++c) {
    t[24 * 160 + c * 2] = ' ';
    t[24 * 160 + c * 2 + 1] = attr;
  }
}

// Linear 256-colour modes: 13h (320 wide, 8x8 cells), 101h (640 wide, 8x16).
template <int kWidth, int kGlyphHeight>
void DrawLinear(std::uint8_t ch, std::uint8_t color, int row, int col) {
  const std::uint8_t* font = kGlyphHeight == 8 ? fonts::k8x8 : fonts::k8x16;
  std::uint8_t* v = Vram();
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < 8; ++x)
      v[(row * kGlyphHeight + y) * kWidth + col * 8 + x] =
          (font[ch * kGlyphHeight + y] & (0x80 >> x)) ? color : 0;
}

template <int kWidth, int kGlyphHeight, int kRows>
void ScrollLinear(int) {
  constexpr std::size_t kRow = std::size_t{kWidth} * kGlyphHeight;
  std::uint8_t* v = Vram();
  std::memmove(v, v + kRow, kRow * (kRows - 1));
  std::memset(v + kRow * (kRows - 1), 0, kRow);
}

void DrawPlanar(std::uint8_t ch, std::uint8_t color, int row, int col) {
  vga_planar::DrawGlyph(ch, color, row, col);
}
void ScrollPlanar(int) { vga_planar::ScrollUp(); }

const TeletypeScreen& ScreenOf(int mode) {
  static const TeletypeScreen kText{25, 80, DrawText, ScrollText};
  static const TeletypeScreen kPlanar{25, 80, DrawPlanar, ScrollPlanar};
  static const TeletypeScreen kMcga{25, 40, DrawLinear<320, 8>, ScrollLinear<320, 8, 25>};
  static const TeletypeScreen kVesa{30, 80, DrawLinear<640, 16>, ScrollLinear<640, 16, 30>};
  switch (mode) {
    case kModeText:
      return kText;
    case kModeEga:
      return kPlanar;
    case kModeMcga:
      return kMcga;
    default:
      return kVesa;
  }
}

void Bell() {
  speaker::Tone(896);
  DelayMs(120);
  speaker::Off();
}

}  // namespace

void Teletype(std::uint8_t ch, std::uint8_t color) {
  const TeletypeScreen& s = ScreenOf(Mode());
  int row = 0, col = 0;
  GetCursorPos(row, col);
  switch (ch) {
    case 7:
      Bell();
      return;
    case 8:
      if (col > 0) --col;
      break;
    case 10:
      ++row;
      break;
    case 13:
      col = 0;
      break;
    default:
      s.draw(ch, color, row, col);
      if (++col >= s.cols) {
        col = 0;
        ++row;
      }
  }
  if (row >= s.rows) {
    s.scroll(col);
    row = s.rows - 1;
  }
  MoveCursor(row, col);
}

}  // namespace pc::video
