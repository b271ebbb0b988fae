#include "textview/feed_byte.h"

#include <algorithm>

#include "pc/video.h"
#include "shell/console.h"

namespace textview {
namespace {

constexpr std::uint8_t kBel = 0x07, kBs = 0x08, kTab = 0x09, kLf = 0x0A, kVt = 0x0B, kFf = 0x0C,
                       kCr = 0x0D, kEsc = 0x1B;
constexpr int kParamMax = 255;
// Fields read as 16-bit numbers; longer ones stop at the largest.
constexpr int kParamLimit = 32767;
// A file full of bells would otherwise keep the user waiting 75 ms each.
constexpr int kBeepsPerFile = 8;
// Keeps the line (and LineCount) within 16 bits however long the input runs.
constexpr int kLineLimit = 32767;

// ANSI colour number -> PC text colour.
constexpr std::uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

AnsiState St;

// The colour text memory at B800h, the interpreter's whole output.
std::uint8_t* const VirtualScreen = pc::video::TextMemory();

// The console's TextAttr lives for the whole run; look it up once.
std::uint8_t& Attr() {
  static std::uint8_t& attr = console::TextAttr();
  return attr;
}

void SetCell(int column, int line, std::uint8_t ch) {
  const long offset = static_cast<long>(line - 1) * kLineBytes + (column - 1) * 2;
  if (offset < 0 || offset + 1 >= static_cast<long>(pc::video::kTextBytes)) return;
  std::uint8_t* cell = VirtualScreen + offset;
  cell[0] = ch;
  cell[1] = Attr();
}

void NextLine() { St.cursor_line = std::min(St.cursor_line + 1, kLineLimit); }

void NoteLine() {
  if (St.cursor_line > St.line_count) St.line_count = static_cast<std::uint16_t>(St.cursor_line);
}

// --- ground state -------------------------------------------------------------

void Bell() {
  if (St.beeps_left <= 0) return;
  --St.beeps_left;
  console::Sound(2000);
  console::Delay(75);
  console::NoSound();
}

void Backspace() {
  if (St.cursor_column > 1) {
    --St.cursor_column;
  } else if (St.cursor_line > 1) {
    --St.cursor_line;
    St.cursor_column = kColumns;
  } else {
    return;
  }
  SetCell(St.cursor_column, St.cursor_line, ' ');
}

void StoreCharacter(std::uint8_t b) {
  SetCell(St.cursor_column, St.cursor_line, b);
  if (++St.cursor_column > kColumns) {
    St.cursor_column = 1;
    NextLine();
  }
}

void PutCharacter(std::uint8_t b) {
  switch (b) {
    case kBel:
      Bell();
      break;
    case kBs:
      Backspace();
      break;
    case kLf:
      console::TextBackground(0);
      NextLine();
      break;
    case kVt:
      PlaceCursor(1, 1);
      break;
    case kFf:
      console::TextBackground(0);
      PlaceCursor(1, 1);
      break;
    case kCr:
      console::TextBackground(0);
      St.cursor_column = 1;
      break;
    default:
      StoreCharacter(b);
      break;
  }
  NoteLine();
}

// Tab stops at 8, 16, ..., 80; from 80 on to the next line.
void Tab() {
  if (St.cursor_column >= kColumns) {
    St.cursor_column = 1;
    NextLine();
    NoteLine();
  } else {
    St.cursor_column = (St.cursor_column / 8 + 1) * 8;
  }
}

// --- parameters ---------------------------------------------------------------

// The first field of ParamText (0 when empty), removed with its semicolon.
int TakeParam() {
  int n = 0;
  while (St.param_pos < St.param_len) {
    const char c = St.param[St.param_pos++];
    if (c == ';') break;
    n = std::min(n * 10 + (c - '0'), kParamLimit);
  }
  return n;
}

int TakeCount() { return std::max(TakeParam(), 1); }

// --- escape actions -----------------------------------------------------------

void CursorPosition() {
  const int row = std::clamp(TakeParam(), 1, kScreenLines);
  const int column = std::clamp(TakeParam(), 1, kColumns);
  PlaceCursor(column, row);
}

void CursorUp() { St.cursor_line = std::max(St.cursor_line - TakeCount(), 1); }
void CursorDown() { St.cursor_line = std::min(St.cursor_line + TakeCount(), kScreenLines); }
void CursorForward() { St.cursor_column = std::min(St.cursor_column + TakeCount(), kColumns); }
void CursorBack() { St.cursor_column = std::max(St.cursor_column - TakeCount(), 1); }

// The console's window is the whole screen: lines 1 to 25 only.
void EraseScreen() {
  console::ClrScr();
  PlaceCursor(1, 1);
}

void EraseToEndOfLine() {
  for (int c = St.cursor_column; c <= kColumns; ++c) SetCell(c, St.cursor_line, ' ');
}

void SaveCursor() {
  St.saved_column = static_cast<std::uint8_t>(St.cursor_column);
  St.saved_line = static_cast<std::uint8_t>(St.cursor_line);
}

// Nothing saved yet in this run (both 0) restores to the top left corner.
void RestoreCursor() {
  PlaceCursor(std::clamp<int>(St.saved_column, 1, kColumns), std::max<int>(St.saved_line, 1));
}

void Reverse() {
  console::LowVideo();
  const std::uint8_t a = Attr();
  Attr() = static_cast<std::uint8_t>(((a & 0x07) << 4) | ((a >> 4) & 0x07) | (a & 0x80));
}

void Rendition(int n) {
  if (n == 0) {
    console::LowVideo();
    console::TextColor(7);
    console::TextBackground(0);
  } else if (n == 1) {
    console::HighVideo();
  } else if (n == 5) {
    Attr() |= 0x80;
  } else if (n == 7) {
    Reverse();
  } else if (n >= 30 && n <= 37) {
    Attr() = static_cast<std::uint8_t>((Attr() & 0xF8) | kAnsiToPc[n - 30]);
  } else if (n >= 40 && n <= 47) {
    console::TextBackground(kAnsiToPc[n - 40]);
  }
}

void ApplyRendition() {
  // No numbers at all reads as a single 0.
  if (St.param_len == 0) Rendition(0);
  while (St.param_pos < St.param_len) Rendition(TakeParam());
}

// Runs the action of a final byte; false when b is not one.
bool FinalByte(std::uint8_t b) {
  switch (b) {
    case 'H':
    case 'f':
      CursorPosition();
      break;
    case 'A':
      CursorUp();
      break;
    case 'B':
      CursorDown();
      break;
    case 'C':
      CursorForward();
      break;
    case 'D':
      CursorBack();
      break;
    case 'J':
      EraseScreen();
      break;
    case 'K':
      EraseToEndOfLine();
      break;
    case 'm':
      ApplyRendition();
      break;
    case 's':
      SaveCursor();
      break;
    case 'u':
      RestoreCursor();
      break;
    default:
      return false;
  }
  return true;
}

void SequenceByte(std::uint8_t b) {
  if ((b >= '0' && b <= '9') || b == ';') {
    if (St.param_len < kParamMax) St.param[St.param_len++] = static_cast<char>(b);
    return;
  }
  if (b == '?') return;
  // A final byte acts; any other byte ends the sequence and is dropped.
  FinalByte(b);
  EndSequence();
}

void GroundByte(std::uint8_t b) {
  if (b == kEsc) {
    St.esc_state = 1;
  } else if (b == kTab) {
    Tab();
  } else {
    PutCharacter(b);
  }
}

// ESC [ opens a sequence; ESC with anything else drops both bytes.
void EscapeByte(std::uint8_t b) {
  if (b == '[') {
    St.esc_state = 2;
    St.param_len = St.param_pos = 0;
  } else {
    St.esc_state = 0;
  }
}

}  // namespace

void FeedByte(std::uint8_t b) {
  // Most bytes of art are plain characters in the ground state.
  if (St.esc_state == 0 && b > kCr && b != kEsc) {
    StoreCharacter(b);
    NoteLine();
    return;
  }
  switch (St.esc_state) {
    case 0:
      GroundByte(b);
      break;
    case 1:
      EscapeByte(b);
      break;
    default:
      SequenceByte(b);
      break;
  }
}

void PlaceCursor(int column, int line) {
  St.cursor_column = column;
  St.cursor_line = line;
}

void EndSequence() {
  St.esc_state = 0;
  St.param_len = St.param_pos = 0;
}

void StartFile() {
  St.line_count = 0;
  St.beeps_left = kBeepsPerFile;
}

void ResetInterpreter() { St = AnsiState{}; }

std::uint16_t LineCount() { return St.line_count; }

const AnsiState& Interpreter() { return St; }

}  // namespace textview
