// The ANSI interpreter: turns the bytes of a text or ANSI art file into
// characters and colours in VirtualScreen, the 32 KB colour text memory used
// as an 80-column grid of up to 204 lines. It knows the cursor, erase and
// colour sequences that BBS art uses (ESC [ ... H f A B C D J K m s u) and the
// common control codes; every other byte is stored as a character. New cells
// take the console's TextAttr, which the colour sequences change.
#pragma once
#include <cstdint>
#include <string_view>

namespace textview {

constexpr int kColumns = 80;
constexpr int kScreenLines = 25;  // H, f and B never go below this line
constexpr int kLineBytes = kColumns * 2;
// Reading stops when LineCount reaches this line.
constexpr int kLastLine = 202;

// One byte of the file, in file order.
void FeedByte(std::uint8_t b);
// Sets the cursor without any check (callers pass cells on the grid).
void PlaceCursor(int column, int line);
// Back to the ground state with no collected parameters.
void EndSequence();

// Start of a new file: LineCount := 0, and the file's bell allowance is
// refilled. The viewer also calls PlaceCursor(1, 1) and EndSequence.
void StartFile();

// Program-start state: everything zero, no position saved.
void ResetInterpreter();

// The highest cursor line reached by a stored or control character.
std::uint16_t LineCount();

// Interpreter state, for the viewer and tests. Lines and columns count from 1.
struct AnsiState {
  int cursor_column = 0;  // 1..80 between bytes
  int cursor_line = 0;    // from 1
  std::uint16_t line_count = 0;
  int esc_state = 0;  // 0 ground, 1 after ESC, 2 inside ESC [
  // ParamText: the digits and semicolons collected, at most 255; the
  // numbers already taken lie before param_pos.
  char param[255] = {};
  int param_len = 0, param_pos = 0;
  std::string_view ParamText() const {
    return {param + param_pos, static_cast<std::size_t>(param_len - param_pos)};
  }
  std::uint8_t saved_column = 0, saved_line = 0;  // ESC [ s
  int beeps_left = 0;                             // bells of this file that still sound
};
const AnsiState& Interpreter();

}  // namespace textview
