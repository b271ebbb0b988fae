// A terminal for tests: libvterm fed with what a frontend writes, read back
// cell by cell as the TermGrid it shows.
#pragma once
#include <vterm.h>

#include <string>
#include <string_view>

#include "frontend/terminal/screen.h"

namespace frontend::test_support {

class TestTerminal {
 public:
  TestTerminal(int cols, int rows) : cols_(cols), rows_(rows), vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &Output, this);
  }
  ~TestTerminal() { vterm_free(vt_); }
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;

  void Write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    vterm_set_size(vt_, rows, cols);
  }

  // The cells of the rectangle at (top, left), with the cursor if shown in it.
  TermGrid Grid(int top, int left, int cols, int rows) const {
    TermGrid g(cols, rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) g.at(r, c) = Cell(top + r, left + c);
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    if (cursor_visible_ && pos.row >= top && pos.row < top + rows && pos.col >= left &&
        pos.col < left + cols) {
      g.cursor_row = pos.row - top;
      g.cursor_col = pos.col - left;
    }
    return g;
  }
  TermCell Cell(int row, int col) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    TermCell out;
    out.ch = cell.chars[0] ? cell.chars[0] : U' ';
    out.fg = Rgb(cell.fg);
    out.bg = Rgb(cell.bg);
    return out;
  }
  // What the terminal answered (device attributes and the like) since the
  // last call, to be sent back to the program.
  std::string TakeAnswers() { return std::move(answers_); }
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  std::uint32_t Rgb(VTermColor c) const {
    vterm_screen_convert_color_to_rgb(screen_, &c);
    return static_cast<std::uint32_t>(c.rgb.red) << 16 | c.rgb.green << 8 | c.rgb.blue;
  }
  static void Output(const char* bytes, std::size_t len, void* user) {
    static_cast<TestTerminal*>(user)->answers_.append(bytes, len);
  }
  static int SetProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<TestTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
    return 1;
  }
  static constexpr VTermScreenCallbacks kCallbacks = {.damage = nullptr,
                                                      .moverect = nullptr,
                                                      .movecursor = nullptr,
                                                      .settermprop = &SetProp,
                                                      .bell = nullptr,
                                                      .resize = nullptr,
                                                      .sb_pushline = nullptr,
                                                      .sb_popline = nullptr};

  int cols_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true, alt_screen_ = false;
  std::string answers_;
};

}  // namespace frontend::test_support
