// A terminal as a grid of coloured character cells, and the fewest bytes
// (cursor moves, SGR colour runs, UTF-8 text) that bring the terminal from
// what it shows to a new grid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/colour.h"

namespace frontend {

struct TermCell {
  char32_t ch = U' ';
  std::uint32_t fg = 0xAAAAAA, bg = 0;  // 0xRRGGBB
  bool operator==(const TermCell&) const = default;
};

struct TermGrid {
  int cols = 0, rows = 0;
  std::vector<TermCell> cells;           // rows * cols, row by row
  int cursor_row = -1, cursor_col = -1;  // 0-based; -1: no cursor shown
  TermGrid() = default;
  TermGrid(int c, int r) : cols(c), rows(r), cells(static_cast<std::size_t>(c) * r) {}
  TermCell& at(int row, int col) { return cells[static_cast<std::size_t>(row) * cols + col]; }
  const TermCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>(row) * cols + col];
  }
  bool operator==(const TermGrid&) const = default;
};

class TermCanvas {
 public:
  // The terminal's cursor is taken to be hidden at first, as the frontend
  // leaves it on entering.
  // Bytes that show `want` with its top-left cell at terminal row `top`,
  // column `left` (0-based). Only cells that differ from what the terminal
  // shows are written; nothing at all when nothing changed.
  std::string Update(const TermGrid& want, int top, int left);
  // After the terminal was cleared or resized: the next update draws all.
  void Invalidate() { valid_ = false; }
  // How the colours are written (24-bit unless told otherwise).
  void SetColours(TermColours colours) {
    colours_ = colours;
    valid_ = false;
  }

 private:
  void Colour(std::string& out, const TermCell& c);
  // Scrolls the area's rows on the terminal by `by` (up when positive).
  void Scroll(std::string& out, int top, int by);
  void MoveTo(std::string& out, int row, int col);

  TermGrid shown_;
  bool valid_ = false;
  int top_ = 0, left_ = 0;
  // What the terminal has now: its cursor and its current SGR colours.
  int row_ = -1, col_ = -1;
  std::uint32_t fg_ = 0, bg_ = 0;
  bool colours_known_ = false;
  bool cursor_shown_ = false;
  TermColours colours_ = TermColours::kDirect;
};

}  // namespace frontend
