// VirtualScreen: the whole text of a file, 80 columns by up to kLastLine
// lines, in the program's memory, and the colour text memory used as a ring
// over it. Line n lives in the text memory at cell ((n - 1) * 80) mod 16384,
// where the display start wraps too, so any 204 consecutive lines can be held
// at once and a file of up to 204 lines lies in the text memory exactly as it
// was loaded. The interpreter writes every cell here (and into the text
// memory while its line is held there); the viewer brings the lines of the
// window it is about to show into the ring first.
#pragma once
#include <cstdint>

namespace textview {

constexpr int kColumns = 80;
constexpr int kScreenLines = 25;  // H, f and B never go below this line
constexpr int kLineBytes = kColumns * 2;
// The file's first 4000 lines and one more: reading stops when LineCount
// reaches it, so it is blank or says that the file was cut.
constexpr int kLastLine = 4001;
constexpr int kRingCells = 16384;                  // the text memory in cells
constexpr int kRingLines = kRingCells / kColumns;  // 204 whole lines

// Line n (from 1) is the kLineBytes bytes at (n - 1) * kLineBytes, cells of
// character and attribute; lines never written are spaces in 07h.
const std::uint8_t* VirtualScreen();

// A new file: every line blank, the ring holding lines 1 to 204, as the text
// memory does after a mode set.
void ClearVirtualScreen();
// Stores one cell; cells off the grid are dropped.
void PutCell(int column, int line, std::uint8_t ch, std::uint8_t attr);
// Takes lines first..last from the text memory (after the console changed
// them there; they must be held in the ring).
void TakeLinesFromText(int first, int last);
// First cell of line n in the text memory.
unsigned RingCell(int line);
// Copies the lines first..last that the ring does not hold into their ring
// slots, at the machine's cost for copies into video memory; the lines
// overwritten are no longer held.
void BringIntoRing(int first, int last);

struct ScreenState {
  int RingFirst = 1, RingLast = kRingLines;  // the lines the text memory holds
  int HighestLine = kLastLine;               // lines written since the last clear
};
const ScreenState& Screen();

}  // namespace textview
