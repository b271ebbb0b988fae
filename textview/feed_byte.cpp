#include "textview/feed_byte.h"

#include <algorithm>

#include "console/console.h"
#include "pc/ports.h"
#include "pc/video/vga.h"

namespace textview {
namespace {

// FF and VT are drawn as the pictures art puts there, like the other
// control bytes the interpreter does not act on.
constexpr std::uint8_t kBel = 0x07, kBs = 0x08, kTab = 0x09, kLf = 0x0A, kCr = 0x0D, kEsc = 0x1B;
constexpr std::uint8_t kNoticeAttr = 0x07;
constexpr int kParamMax = 255;
// Fields read as 16-bit numbers; longer ones stop at the largest.
constexpr int kParamLimit = 32767;
// A file full of bells would otherwise keep the user waiting 75 ms each.
constexpr int kBeepsPerFile = 8;
// Keeps the line (and LineCount) within 16 bits however long the input runs.
constexpr int kLineLimit = 32767;

// The attribute controller: index 10h with the palette kept on (bit 5).
constexpr std::uint16_t kInputStatus = pc::video::kInputStatus,
                        kAttributeController = pc::video::kAttributePort,
                        kAttributeData = pc::video::kAttributeReadPort;
constexpr std::uint8_t kModeControl = 0x30, kBlinkBit = 0x08;

// ANSI colour number -> PC text colour.
constexpr std::uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

AnsiState St;

// The console's TextAttr lives for the whole run; look it up once.
std::uint8_t& Attr() {
  static std::uint8_t& attr = console::TextAttr();
  return attr;
}

void SetCell(int column, int line, std::uint8_t ch) { PutCell(column, line, ch, Attr()); }

void NextLine() { St.CursorLine = std::min(St.CursorLine + 1, kLineLimit); }

void NoteLine() {
  if (St.CursorLine > St.LineCount) St.LineCount = static_cast<std::uint16_t>(St.CursorLine);
}

// --- ground state -------------------------------------------------------------

void Bell() {
  if (St.BeepsLeft <= 0) return;
  --St.BeepsLeft;
  console::Sound(2000);
  console::Delay(75);
  console::NoSound();
}

void Backspace() {
  if (St.CursorColumn > 1) {
    --St.CursorColumn;
  } else if (St.CursorLine > 1) {
    --St.CursorLine;
    St.CursorColumn = St.LineWidth;
  } else {
    return;
  }
  SetCell(St.CursorColumn, St.CursorLine, ' ');
}

void StoreCharacter(std::uint8_t b) {
  SetCell(St.CursorColumn, St.CursorLine, b);
  if (++St.CursorColumn > St.LineWidth) {
    St.CursorColumn = 1;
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
    case kLf:  // a line end on its own as much as after CR
      console::TextBackground(0);
      St.CursorColumn = 1;
      NextLine();
      break;
    case kCr:
      console::TextBackground(0);
      St.CursorColumn = 1;
      break;
    default:
      StoreCharacter(b);
      break;
  }
  NoteLine();
}

// Tab stops at 8, 16, ... and the last column; from there on to the next line.
void Tab() {
  if (St.CursorColumn >= St.LineWidth) {
    St.CursorColumn = 1;
    NextLine();
    NoteLine();
  } else {
    St.CursorColumn = std::min((St.CursorColumn / 8 + 1) * 8, St.LineWidth);
  }
}

// --- parameters ---------------------------------------------------------------

// The first field of ParamText (0 when empty), removed with its semicolon.
int TakeParam() {
  int n = 0;
  while (St.ParamTaken < St.ParamLength) {
    const char c = St.ParamChars[St.ParamTaken++];
    if (c == ';') break;
    n = std::min(n * 10 + (c - '0'), kParamLimit);
  }
  return n;
}

int TakeCount() { return std::max(TakeParam(), 1); }

// --- escape actions -----------------------------------------------------------

void CursorPosition() {
  const int row = std::clamp(TakeParam(), 1, kScreenLines);
  const int column = std::clamp(TakeParam(), 1, St.LineWidth);
  PlaceCursor(column, row);
}

void CursorUp() { St.CursorLine = std::max(St.CursorLine - TakeCount(), 1); }
void CursorDown() { St.CursorLine = std::min(St.CursorLine + TakeCount(), kScreenLines); }
void CursorForward() { St.CursorColumn = std::min(St.CursorColumn + TakeCount(), St.LineWidth); }
void CursorBack() { St.CursorColumn = std::max(St.CursorColumn - TakeCount(), 1); }

// The console's window is the whole screen: lines 1 to 25 only. The
// console knows 80-column lines only, so wider ones are cleared here alike.
void EraseScreen() {
  if (Columns() == kColumns) {
    console::ClrScr();
    TakeLinesFromText(1, kScreenLines);
  } else {
    for (int line = 1; line <= kScreenLines; ++line)
      for (int c = 1; c <= Columns(); ++c) SetCell(c, line, ' ');
  }
  PlaceCursor(1, 1);
}

void EraseToEndOfLine() {
  for (int c = St.CursorColumn; c <= std::min(St.LineWidth, Columns()); ++c)
    SetCell(c, St.CursorLine, ' ');
}

void SaveCursor() {
  St.SavedColumn = static_cast<std::uint16_t>(St.CursorColumn);
  St.SavedLine = static_cast<std::uint16_t>(St.CursorLine);
}

// Nothing saved yet in this run (both 0) restores to the top left corner.
void RestoreCursor() {
  PlaceCursor(std::clamp<int>(St.SavedColumn, 1, St.LineWidth), std::max<int>(St.SavedLine, 1));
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
  if (St.ParamLength == 0) Rendition(0);
  while (St.ParamTaken < St.ParamLength) Rendition(TakeParam());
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

// ESC [ ? 3 3 h and ESC [ ? 3 3 l, exactly those bytes, switch iCE colours;
// the sequence is otherwise taken as any other.
void MatchIceSwitch(std::uint8_t b) {
  static constexpr char kIce[] = "?33";
  if (St.IceMatch < 0) return;
  if (St.IceMatch < 3 && b == kIce[St.IceMatch]) {
    ++St.IceMatch;
    return;
  }
  if (St.IceMatch == 3 && (b == 'h' || b == 'l')) SetIceColours(b == 'h');
  St.IceMatch = -1;
}

void SequenceByte(std::uint8_t b) {
  MatchIceSwitch(b);
  if ((b >= '0' && b <= '9') || b == ';') {
    if (St.ParamLength < kParamMax) St.ParamChars[St.ParamLength++] = static_cast<char>(b);
    return;
  }
  if (b == '?') return;
  // A final byte acts; any other byte ends the sequence and is dropped.
  FinalByte(b);
  EndSequence();
}

void GroundByte(std::uint8_t b) {
  if (b == kEsc) {
    St.EscState = 1;
  } else if (b == kTab) {
    Tab();
  } else {
    PutCharacter(b);
  }
}

// ESC [ opens a sequence; ESC with anything else drops both bytes.
void EscapeByte(std::uint8_t b) {
  if (b == '[') {
    St.EscState = 2;
    St.ParamLength = St.ParamTaken = 0;
    St.IceMatch = 0;
  } else {
    St.EscState = 0;
  }
}

}  // namespace

void FeedByte(std::uint8_t b) {
  // Most bytes of art are plain characters in the ground state.
  if (St.EscState == 0 && b > kCr && b != kEsc) {
    StoreCharacter(b);
    NoteLine();
    return;
  }
  switch (St.EscState) {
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
  St.CursorColumn = column;
  St.CursorLine = line;
}

void EndSequence() {
  St.EscState = 0;
  St.ParamLength = St.ParamTaken = 0;
}

void StartFile() {
  St.LineCount = 0;
  St.LineWidth = kColumns;
  St.BeepsLeft = kBeepsPerFile;
  St.IceColours = false;
  ClearVirtualScreen();
}

void ResetInterpreter() {
  St = AnsiState{};
  ClearVirtualScreen();
}

void SetIceColours(bool on) {
  if (on == St.IceColours) return;
  St.IceColours = on;
  pc::In(kInputStatus);  // the attribute controller's flip-flop to its index
  pc::Out(kAttributeController, kModeControl);
  // Reading the register leaves the flip-flop at data.
  const std::uint8_t mode = pc::In(kAttributeData);
  pc::Out(kAttributeController,
          static_cast<std::uint8_t>(on ? mode & ~kBlinkBit : mode | kBlinkBit));
}

std::uint16_t LineCount() { return St.LineCount; }
void SetLineCount(std::uint16_t lines) { St.LineCount = lines; }

void SetLineWidth(int columns) { St.LineWidth = std::clamp(columns, 1, kParamLimit); }

void AppendNoticeLine(std::string_view text) {
  if (St.LineCount >= kLastLine) return;
  const int line = St.LineCount + 1;
  int column = 1;
  for (const char c : text) PutCell(column++, line, static_cast<std::uint8_t>(c), kNoticeAttr);
  St.LineCount = static_cast<std::uint16_t>(line);
}

const AnsiState& Interpreter() { return St; }

}  // namespace textview
