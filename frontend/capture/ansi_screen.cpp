#include "frontend/capture/ansi_screen.h"

#include "frontend/base/cp437.h"

namespace frontend {

std::string TextScreenAsAnsi(const std::uint8_t* mem, int last_row) {
  // VGA colour order to ANSI colour order (blue and red swapped).
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out;
  int cur = -1;
  for (int r = 0; r < last_row && r < 25; ++r) {
    int end = 80;  // trailing blanks on black need no output
    while (end > 0 && mem[(r * 80 + end - 1) * 2] == ' ' &&
           (mem[(r * 80 + end - 1) * 2 + 1] & 0x70) == 0)
      --end;
    for (int c = 0; c < end; ++c) {
      std::uint8_t ch = mem[(r * 80 + c) * 2], attr = mem[(r * 80 + c) * 2 + 1] & 0x7F;
      if (attr != cur) {
        int fg = attr & 7, bg = (attr >> 4) & 7;
        out += "\x1b[0;" + std::to_string((attr & 8 ? 90 : 30) + kAnsi[fg]) + ";" +
               std::to_string(40 + kAnsi[bg]) + "m";
        cur = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
    }
    out += "\x1b[0m\n";
    cur = -1;
  }
  return out;
}

}  // namespace frontend
