#include "frontend/term_screen.h"

#include "frontend/cp437.h"

namespace frontend {
namespace {

void AppendRgb(std::string& out, std::uint32_t rgb) {
  out += std::to_string(rgb >> 16 & 0xFF);
  out += ';';
  out += std::to_string(rgb >> 8 & 0xFF);
  out += ';';
  out += std::to_string(rgb & 0xFF);
}

}  // namespace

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
  if (fg) {
    out += "38;2;";
    AppendRgb(out, c.fg);
  }
  if (bg) {
    if (fg) out += ';';
    out += "48;2;";
    AppendRgb(out, c.bg);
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
  for (int r = 0; r < want.rows; ++r) {
    for (int c = 0; c < want.cols; ++c) {
      const TermCell& cell = want.at(r, c);
      if (!full && cell == shown_.at(r, c)) continue;
      if (!wrote && cursor_shown_) out += "\x1b[?25l";  // no cursor flying over the update
      wrote = true;
      MoveTo(out, top + r, left + c);
      Colour(out, cell);
      AppendUtf8(out, cell.ch);
      ++col_;
    }
  }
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
