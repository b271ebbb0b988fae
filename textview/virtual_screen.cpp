#include "textview/virtual_screen.h"

#include <algorithm>

#include "pc/video/video.h"

namespace textview {
namespace {

// 2 MB, outside the state struct so that a reset never builds it on the stack.
std::uint8_t Cells[kLastLine * kMaxColumns * 2];
ScreenState state;

std::uint8_t* LineAt(int line) { return Cells + static_cast<long>(line - 1) * state.Columns * 2; }

bool Held(int line) { return line >= state.RingFirst && line <= state.RingLast; }

// The line may wrap around the end of the text memory.
void CopyLineToRing(int line) {
  const unsigned cell = RingCell(line), columns = static_cast<unsigned>(state.Columns);
  const unsigned before_wrap = std::min<unsigned>(columns, kRingCells - cell);
  pc::video::CopyToText(cell * 2, LineAt(line), before_wrap * 2);
  if (before_wrap < columns)
    pc::video::CopyToText(0, LineAt(line) + before_wrap * 2, (columns - before_wrap) * 2);
}

}  // namespace

const std::uint8_t* VirtualScreen() { return Cells; }
int Columns() { return state.Columns; }
int RingStride() { return (state.Columns + 1) & ~1; }
int RingLines() { return kRingCells / RingStride(); }

// Every cell ever written lies in the first HighestLine lines of the width
// they were written at, so blanking those leaves the whole grid blank for
// any width.
void ClearVirtualScreen() {
  for (int line = 1; line <= state.HighestLine; ++line) {
    std::uint8_t* p = LineAt(line);
    for (int c = 0; c < state.Columns; ++c) {
      p[2 * c] = ' ';
      p[2 * c + 1] = 0x07;
    }
  }
  state = ScreenState{};
  state.HighestLine = 0;
}

void SetColumns(int columns) {
  state.Columns = std::clamp(columns, kColumns, kMaxColumns);
  state.RingFirst = 1;
  state.RingLast = RingLines();
}

void PutCell(int column, int line, std::uint8_t ch, std::uint8_t attr) {
  if (column < 1 || column > state.Columns || line < 1 || line > kLastLine) return;
  std::uint8_t* cell = LineAt(line) + (column - 1) * 2;
  cell[0] = ch;
  cell[1] = attr;
  state.HighestLine = std::max(state.HighestLine, line);
  if (!Held(line)) return;
  std::uint8_t* text = pc::video::TextMemory() + ((RingCell(line) + column - 1) % kRingCells) * 2;
  text[0] = ch;
  text[1] = attr;
}

void TakeLinesFromText(int first, int last) {
  const std::uint8_t* text = pc::video::TextMemory();
  for (int line = std::max(first, 1); line <= std::min(last, kLastLine); ++line) {
    if (!Held(line)) continue;
    for (int c = 0; c < state.Columns; ++c) {
      const unsigned cell = (RingCell(line) + c) % kRingCells;
      LineAt(line)[2 * c] = text[cell * 2];
      LineAt(line)[2 * c + 1] = text[cell * 2 + 1];
    }
    state.HighestLine = std::max(state.HighestLine, line);
  }
}

unsigned RingCell(int line) {
  return static_cast<unsigned>((static_cast<long>(line - 1) * RingStride()) % kRingCells);
}

void BringIntoRing(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, kLastLine);
  if (first > last) return;
  for (int line = first; line <= last; ++line)
    if (!Held(line)) CopyLineToRing(line);
  if (first > state.RingLast + 1 || last < state.RingFirst - 1) {
    state.RingFirst = first;
    state.RingLast = last;
    return;
  }
  const bool down = last > state.RingLast;
  state.RingFirst = std::min(state.RingFirst, first);
  state.RingLast = std::max(state.RingLast, last);
  const int ring_lines = RingLines();
  if (state.RingLast - state.RingFirst + 1 > ring_lines) {
    // The new lines took the slots of those furthest away on the other side.
    if (down)
      state.RingFirst = state.RingLast - ring_lines + 1;
    else
      state.RingLast = state.RingFirst + ring_lines - 1;
  }
}

const ScreenState& Screen() { return state; }

}  // namespace textview
