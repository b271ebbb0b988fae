/*
 * Turns the difference between two character grids into terminal escape bytes. Update either
 * clears and draws everything, or first looks for a scroll that saves work and then writes the
 * cells that still differ, each as a cursor move, colours and a character. Moves and colours
 * already in effect are left out, so the remembered state must match the terminal: the returned
 * bytes have to be sent whole and in order, and Invalidate called when anything else has drawn
 * there.
 */
#include "frontend/terminal/screen.h"

#include <algorithm>

#include "frontend/base/cp437.h"

namespace frontend {
namespace {

void AppendRgb(std::string& out, std::uint32_t rgb) {
  out += std::to_string(rgb >> 16 & 0xFF);
  out += ';';
  out += std::to_string(rgb >> 8 & 0xFF);
  out += ';';
  out += std::to_string(rgb & 0xFF);
}

// One colour's SGR parameters in the terminal's depth.
void AppendSgrColour(std::string& out, std::uint32_t rgb, bool background, TermColours depth) {
  switch (depth) {
    case TermColours::kDirect:
      out += background ? "48;2;" : "38;2;";
      AppendRgb(out, rgb);
      return;
    case TermColours::k256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(Xterm256ColourOf(rgb));
      return;
    case TermColours::k16: {
      const int n = AnsiColourOf(rgb);
      // Colours 0-7 map to 30-37 and 8-15 to 90-97, with 10 more for a background: 12 gives 82 +
      // 12 = 94, or 104 behind the text.
      out += std::to_string((n < 8 ? 30 : 90 - 8) + n + (background ? 10 : 0));
      return;
    }
  }
}

// Both grids must have the same number of columns, since a's width is used for both rows.
bool SameRow(const TermGrid& a, int ra, const TermGrid& b, int rb) {
  const TermCell* x = &a.cells[static_cast<std::size_t>(ra) * a.cols];
  return std::equal(x, x + a.cols, &b.cells[static_cast<std::size_t>(rb) * b.cols]);
}

// How many rows everything moved up (down when negative) from `shown` to
// `want`, when that explains every row the two still share and saves
// drawing; 0 when it does not.
int ScrollOf(const TermGrid& shown, const TermGrid& want) {
  int changed = 0;
  for (int r = 0; r < want.rows; ++r) changed += !SameRow(want, r, shown, r);
  if (changed < 4) return 0;
  // The smallest shift wins, up before down. Stopping at half the height leaves at least half the
  // rows to be compared.
  for (int k = 1; k <= want.rows / 2; ++k)
    for (int dir : {k, -k}) {
      bool all = true;
      for (int r = 0; r < want.rows && all; ++r) {
        int from = r + dir;
        if (from >= 0 && from < want.rows) all = SameRow(want, r, shown, from);
      }
      // A shift by k still leaves k rows to draw, so it must save more than two: with 4 changed
      // rows only k = 1 passes.
      if (all && k < changed - 2) return dir;
    }
  return 0;
}

}  // namespace

void TermCanvas::Scroll(std::string& out, int top, int by) {
  // Rows left empty take the default colours; the area's own are drawn anew.
  out += "\x1b[0m\x1b[" + std::to_string(top + 1) + ';' + std::to_string(top + shown_.rows) + 'r';
  out += "\x1b[" + std::to_string(by > 0 ? by : -by) + (by > 0 ? 'S' : 'T');
  out += "\x1b[r";
  colours_known_ = false;
  // Setting the scroll region also moves the terminal's cursor, so the next write must position it
  // again.
  row_ = col_ = -1;
  TermGrid moved(shown_.cols, shown_.rows);
  for (auto& cell : moved.cells) cell.ch = 0;  // matches nothing: drawn again
  // With by = 1, row 0 takes old row 1 and the last row has no source, so it keeps the zero
  // characters.
  for (int r = 0; r < shown_.rows; ++r) {
    int from = r + by;
    if (from >= 0 && from < shown_.rows)
      std::copy_n(&shown_.cells[static_cast<std::size_t>(from) * shown_.cols], shown_.cols,
                  &moved.cells[static_cast<std::size_t>(r) * shown_.cols]);
  }
  moved.cursor_row = shown_.cursor_row;
  moved.cursor_col = shown_.cursor_col;
  shown_ = std::move(moved);
}

void TermCanvas::MoveTo(std::string& out, int row, int col) {
  if (row == row_ && col == col_) return;
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
  row_ = row;
  col_ = col;
}

void TermCanvas::Colour(std::string& out, const TermCell& c) {
  bool fg = !colours_known_ || c.fg != fg_, bg = !colours_known_ || c.bg != bg_;
  if (!fg && !bg) return;
  out += "\x1b[";
  if (fg) AppendSgrColour(out, c.fg, false, colours_);
  if (bg) {
    if (fg) out += ';';
    AppendSgrColour(out, c.bg, true, colours_);
  }
  out += 'm';
  fg_ = c.fg;
  bg_ = c.bg;
  colours_known_ = true;
}

std::string TermCanvas::Update(const TermGrid& want, int top, int left) {
  std::string out;
  bool full = !valid_ || want.cols != shown_.cols || want.rows != shown_.rows || top != top_ ||
              left != left_;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    colours_known_ = false;
    row_ = col_ = -1;
  }
  bool wrote = false;
  // A glide moves the whole picture: the terminal scrolls it, and only the
  // rows that came in are drawn.
  if (int by = full ? 0 : ScrollOf(shown_, want)) {
    if (cursor_shown_) out += "\x1b[?25l";
    wrote = true;
    Scroll(out, top, by);
  }
  for (int r = 0; r < want.rows; ++r) {
    for (int c = 0; c < want.cols; ++c) {
      const TermCell& cell = want.at(r, c);
      // After a scroll, shown_ is already the shifted grid, so rows that merely moved are skipped
      // here.
      if (!full && cell == shown_.at(r, c)) continue;
      if (!wrote && cursor_shown_) out += "\x1b[?25l";  // no cursor flying over the update
      wrote = true;
      MoveTo(out, top + r, left + c);
      Colour(out, cell);
      AppendUtf8(out, cell.ch);
      // A character is taken to advance the cursor by one column, which lets a run of cells go out
      // without moves.
      ++col_;
    }
  }
  // Writing hid the cursor, so it is shown again below even if its position is unchanged.
  if (wrote) cursor_shown_ = false;
  bool cursor = want.cursor_row >= 0 && want.cursor_row < want.rows && want.cursor_col >= 0 &&
                want.cursor_col < want.cols;
  if (cursor && (!cursor_shown_ || want.cursor_row != shown_.cursor_row ||
                 want.cursor_col != shown_.cursor_col)) {
    MoveTo(out, top + want.cursor_row, left + want.cursor_col);
    out += "\x1b[?25h";
  } else if (!cursor && cursor_shown_) {
    out += "\x1b[?25l";
  }
  cursor_shown_ = cursor;
  shown_ = want;
  valid_ = true;
  top_ = top;
  left_ = left;
  return out;
}

}  // namespace frontend
