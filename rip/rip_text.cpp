#include "rip/rip_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/video/fonts.h"
#include "rip/graph.h"
#include "rip/graph_internal.h"

namespace rip {
namespace {

struct CellShape {
  int width, height, columns, rows;
};
// The five cell shapes of the window's size parameter, with the grid each
// gives on the 640x350 screen.
constexpr CellShape kShapes[5] = {
    {8, 8, 80, 43}, {7, 8, 91, 43}, {8, 14, 80, 25}, {7, 14, 91, 25}, {16, 14, 40, 25}};

// ANSI colour numbers 0-7 as PC colours.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::size_t kParamMax = 32;

enum class Seq { None, Esc, Csi, Music };

struct State {
  bool shown = true;
  int x0 = 0, y0 = 0, x1 = 79, y1 = 42;  // cells, inclusive
  bool wrap = true;
  int size = 0;
  int col = 0, row = 0;  // in the window
  int saved_col = 0, saved_row = 0;
  int fg = 7, bg = 0;
  bool bold = false, reverse = false;
  Seq seq = Seq::None;
  std::string params;
};
State state;

const CellShape& Shape() { return kShapes[state.size]; }
int Columns() { return state.x1 - state.x0 + 1; }
int Rows() { return state.y1 - state.y0 + 1; }

// Pixel rows are handled as whole bytes of the four planes where they can
// be: a window the size of the screen scrolls and clears at once.
void PlaneSpan(int px0, int px1, int& b0, int& b1) {
  b0 = (px0 + 7) / 8, b1 = (px1 + 1) / 8;  // whole bytes [b0, b1)
  if (b1 < b0) b1 = b0;
}

void FillRow(int y, int px0, int px1, int colour) {
  int b0 = 0, b1 = 0;
  PlaneSpan(px0, px1, b0, b1);
  for (int x = px0; x <= px1; ++x)
    if (x < b0 * 8 || x >= b1 * 8) graph::internal::Set(x, y, colour);
  for (int p = 0; p < 4 && b1 > b0; ++p)
    std::memset(graph::internal::Plane(p) + y * graph::internal::kBytesPerRow + b0,
                colour & (1 << p) ? 0xFF : 0x00, static_cast<std::size_t>(b1 - b0));
}

void CopyRow(int from_y, int to_y, int px0, int px1) {
  int b0 = 0, b1 = 0;
  PlaneSpan(px0, px1, b0, b1);
  for (int x = px0; x <= px1; ++x)
    if (x < b0 * 8 || x >= b1 * 8) graph::internal::Set(x, to_y, graph::internal::Get(x, from_y));
  for (int p = 0; p < 4 && b1 > b0; ++p) {
    std::uint8_t* plane = graph::internal::Plane(p);
    std::memmove(plane + to_y * graph::internal::kBytesPerRow + b0,
                 plane + from_y * graph::internal::kBytesPerRow + b0,
                 static_cast<std::size_t>(b1 - b0));
  }
}

// Absolute pixels of a run of cells in one row, clipped to the screen.
void FillCells(int row, int col0, int col1, int colour) {
  const CellShape& c = Shape();
  const int px0 = (state.x0 + col0) * c.width;
  const int px1 = std::min((state.x0 + col1 + 1) * c.width, graph::internal::kWidth) - 1;
  const int py0 = (state.y0 + row) * c.height;
  for (int y = py0; y < py0 + c.height && y < graph::internal::kHeight; ++y)
    FillRow(y, px0, px1, colour);
}

void DrawGlyph(std::uint8_t ch) {
  const CellShape& c = Shape();
  const std::uint8_t* glyph = c.height == 8 ? &pc::fonts::k8x8[ch * 8] : &pc::fonts::k8x14[ch * 14];
  int fg = kAnsiColour[state.fg] | (state.bold ? 8 : 0), bg = kAnsiColour[state.bg];
  if (state.reverse) std::swap(fg, bg);
  const int px0 = (state.x0 + state.col) * c.width, py0 = (state.y0 + state.row) * c.height;
  for (int gy = 0; gy < c.height && py0 + gy < graph::internal::kHeight; ++gy)
    for (int gx = 0; gx < c.width && px0 + gx < graph::internal::kWidth; ++gx) {
      const int bit = c.width == 16 ? gx / 2 : gx;  // wide cells double each column
      graph::internal::Set(px0 + gx, py0 + gy, glyph[gy] & (0x80 >> bit) ? fg : bg);
    }
}

// The window's pixel rows move up one cell row; the last row is cleared.
void ScrollUp() {
  const CellShape& c = Shape();
  const int px0 = state.x0 * c.width, px1 = std::min((state.x1 + 1) * c.width, 640) - 1;
  const int py0 = state.y0 * c.height, py1 = std::min((state.y1 + 1) * c.height, 350) - 1;
  for (int y = py0; y + c.height <= py1; ++y) CopyRow(y + c.height, y, px0, px1);
  FillCells(Rows() - 1, 0, Columns() - 1, graph::GetBkColor());
}

void LineFeed() {
  if (state.row < Rows() - 1) {
    ++state.row;
  } else if (state.wrap) {
    ScrollUp();
  }
}

void Put(std::uint8_t ch) {
  if (state.col >= Columns()) {
    if (!state.wrap) return;  // cut at the right margin
    state.col = 0;
    LineFeed();
  }
  DrawGlyph(ch);
  ++state.col;
}

int Param(std::size_t index, int fallback) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < index; ++k) {
    at = state.params.find(';', at);
    if (at == std::string::npos) return fallback;
    ++at;
  }
  int value = 0;
  bool any = false;
  for (; at < state.params.size() && state.params[at] >= '0' && state.params[at] <= '9'; ++at) {
    value = std::min(value * 10 + (state.params[at] - '0'), 9999);
    any = true;
  }
  return any ? value : fallback;
}

void SelectGraphicRendition() {
  for (std::size_t k = 0;; ++k) {
    const int p = Param(k, k == 0 ? 0 : -1);
    if (p < 0) break;
    if (p == 0) state.fg = 7, state.bg = 0, state.bold = false, state.reverse = false;
    if (p == 1) state.bold = true;
    if (p == 22) state.bold = false;
    if (p == 7) state.reverse = true;
    if (p == 27) state.reverse = false;
    if (p >= 30 && p <= 37) state.fg = p - 30;
    if (p == 39) state.fg = 7;
    if (p >= 40 && p <= 47) state.bg = p - 40;
    if (p == 49) state.bg = 0;
  }
}

void EraseInDisplay() {
  if (Param(0, 0) == 2) {
    EraseTextWindow();
    return;
  }
  // From the cursor to the window's end in the ANSI background.
  const int bg = kAnsiColour[state.bg];
  FillCells(state.row, std::min(state.col, Columns() - 1), Columns() - 1, bg);
  for (int r = state.row + 1; r < Rows(); ++r) FillCells(r, 0, Columns() - 1, bg);
}

void Csi(char final) {
  const int n = std::max(Param(0, 1), 1);
  switch (final) {
    case 'm':
      return SelectGraphicRendition();
    case 'H':
    case 'f':
      return TextGotoXY(Param(1, 1) - 1, Param(0, 1) - 1);
    case 'A':
      state.row = std::max(state.row - n, 0);
      return;
    case 'B':
      state.row = std::min(state.row + n, Rows() - 1);
      return;
    case 'C':
      state.col = std::min(state.col + n, Columns() - 1);
      return;
    case 'D':
      state.col = std::max(std::min(state.col, Columns() - 1) - n, 0);
      return;
    case 'J':
      return EraseInDisplay();
    case 'K':
      if (state.col < Columns())
        FillCells(state.row, state.col, Columns() - 1, kAnsiColour[state.bg]);
      return;
    case 's':
      state.saved_col = state.col, state.saved_row = state.row;
      return;
    case 'u':
      state.col = state.saved_col, state.row = state.saved_row;
      return;
    default:
      return;  // queries (ESC [ !) and the rest: nothing to draw
  }
}

void SequenceChar(std::uint8_t ch) {
  switch (state.seq) {
    case Seq::Esc:
      state.seq = ch == '[' ? Seq::Csi : Seq::None;
      state.params.clear();
      return;
    case Seq::Music:
      if (ch == 14) state.seq = Seq::None;
      return;
    case Seq::Csi:
      if ((ch >= '0' && ch <= '9') || ch == ';' || ch == '?' || ch == '=') {
        if (state.params.size() < kParamMax) state.params.push_back(static_cast<char>(ch));
        return;
      }
      // ESC [ M with no parameters starts ANSI music, which runs to Ctrl-N.
      state.seq = ch == 'M' && state.params.empty() ? Seq::Music : Seq::None;
      if (state.seq == Seq::None) Csi(static_cast<char>(ch));
      return;
    case Seq::None:
      return;
  }
}

}  // namespace

void ResetTextWindow() { state = State{}; }

void SetTextWindow(int x0, int y0, int x1, int y1, int wrap, int size) {
  if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0 && wrap == 0 && size == 0) {
    state.shown = false;
    return;
  }
  if (size < 0 || size > 4) return;
  const CellShape& c = kShapes[size];
  if (x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0 || x1 >= c.columns || y1 >= c.rows) return;
  const bool same = state.shown && x0 == state.x0 && y0 == state.y0 && x1 == state.x1 &&
                    y1 == state.y1 && size == state.size;
  state.shown = true;
  state.x0 = x0, state.y0 = y0, state.x1 = x1, state.y1 = y1;
  state.wrap = wrap != 0;
  state.size = size;
  if (!same) state.col = 0, state.row = 0;
}

void EraseTextWindow() {
  if (!state.shown) return;
  for (int r = 0; r < Rows(); ++r) FillCells(r, 0, Columns() - 1, graph::GetBkColor());
  state.col = 0, state.row = 0;
}

void TextGotoXY(int x, int y) {
  if (!state.shown) return;
  state.col = std::clamp(x, 0, Columns() - 1);
  state.row = std::clamp(y, 0, Rows() - 1);
}

void TextHome() { TextGotoXY(0, 0); }

void EraseTextEol() {
  if (state.shown && state.col < Columns())
    FillCells(state.row, state.col, Columns() - 1, graph::GetBkColor());
}

void TextWindowNewLine() {
  if (state.seq != Seq::None || !state.shown) return;
  state.col = 0;
  LineFeed();
}

void TextWindowChar(std::uint8_t ch) {
  if (state.seq != Seq::None) return SequenceChar(ch);
  if (!state.shown) return;
  switch (ch) {
    case 0:
    case 7:
      return;
    case 8:
      state.col = std::max(std::min(state.col, Columns() - 1) - 1, 0);
      return;
    case 9:
      state.col = std::min((state.col / 8 + 1) * 8, Columns() - 1);
      return;
    case 10:
      return LineFeed();
    case 12:
      return EraseTextWindow();
    case 13:
      state.col = 0;
      return;
    case 27:
      state.seq = Seq::Esc;
      return;
    default:
      Put(ch);
  }
}

}  // namespace rip
