// The console layer over the virtual PC's text memory and BIOS services.
#include "console/console.h"

#include <algorithm>

#include "pc/keyboard.h"
#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "pc/video/video.h"

namespace console {
namespace {

// Text output goes through a window on an 80x25 screen, with every coordinate here 1-based and
// inclusive. WriteChar sends each character either straight into text memory or through the BIOS,
// as direct_video says. The cursor is not stored here but read back from the BIOS each time, so
// both routes share it. Init must run first, because TextMode later restores the attribute it
// captured.
int win_x1 = 1, win_y1 = 1, win_x2 = 80, win_y2 = 25;
std::uint8_t text_attr = 0x07, start_attr = 0x07;
bool direct_video = true;
int pending_scan = -1;  // second half of an extended key

// The cursor lives in the BIOS (so the hardware cursor follows it).
void ScreenCursor(int& col, int& row) {
  pc::video::GetCursorPos(row, col);
  ++row;
  ++col;
}
void SetScreenCursor(int col, int row) { pc::video::SetCursorPos(row - 1, col - 1); }

void ScrollUp() {
  pc::video::ScrollWindow(win_y1 - 1, win_x1 - 1, win_y2 - 1, win_x2 - 1, 1, text_attr);
}

void Beep() {
  pc::speaker::Tone(800);
  pc::DelayMs(200);
  pc::speaker::Off();
}

void PutDirect(char ch) {
  int col, row;
  ScreenCursor(col, row);
  // The BIOS cursor may lie outside the current window, so it is pulled inside before anything is
  // written.
  col = std::clamp(col, win_x1, win_x2);
  row = std::clamp(row, win_y1, win_y2);
  switch (ch) {
    case '\r':
      col = win_x1;
      break;
    case '\n':
      ++row;
      break;
    case '\b':
      // Backspace only moves left, erases nothing and stops at the window's edge.
      if (col > win_x1) --col;
      break;
    case '\a':
      Beep();
      return;
    default: {
      // Two bytes per cell, character then attribute: column 80 of row 25 is at (24 * 80 + 79) * 2
      // = 3998.
      std::uint8_t* cell = pc::video::TextMemory() + ((row - 1) * 80 + (col - 1)) * 2;
      cell[0] = static_cast<std::uint8_t>(ch);
      cell[1] = text_attr;
      if (++col > win_x2) {
        col = win_x1;
        ++row;
      }
    }
  }
  // Both a line feed and a wrap can step past the bottom, so scrolling is handled once, here.
  if (row > win_y2) {
    ScrollUp();
    row = win_y2;
  }
  SetScreenCursor(col, row);
}

}  // namespace

void Init() {
  int row, col;
  pc::video::GetCursorPos(row, col);
  start_attr = pc::video::TextMemory()[(row * 80 + col) * 2 + 1] & 0x7F;
  text_attr = start_attr;
  win_x1 = win_y1 = 1;
  win_x2 = 80;
  win_y2 = 25;
  direct_video = true;
  pending_scan = -1;
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > 80 || y2 > 25 || x1 > x2 || y1 > y2) return;
  win_x1 = x1;
  win_y1 = y1;
  win_x2 = x2;
  win_y2 = y2;
  GotoXY(1, 1);
}

void GotoXY(int x, int y) {
  int col = win_x1 + x - 1, row = win_y1 + y - 1;
  // A target outside the window leaves the cursor where it was.
  if (x < 1 || y < 1 || col > win_x2 || row > win_y2) return;
  SetScreenCursor(col, row);
}

int WhereX() {
  int col, row;
  ScreenCursor(col, row);
  return col - win_x1 + 1;
}
int WhereY() {
  int col, row;
  ScreenCursor(col, row);
  return row - win_y1 + 1;
}

void ClrScr() {
  // A count of 0 blanks the whole window instead of moving lines.
  pc::video::ScrollWindow(win_y1 - 1, win_x1 - 1, win_y2 - 1, win_x2 - 1, 0, text_attr);
  GotoXY(1, 1);
}

void InsLine() {
  pc::video::ScrollWindow(win_y1 - 1 + WhereY() - 1, win_x1 - 1, win_y2 - 1, win_x2 - 1, -1,
                          text_attr);
}
void DelLine() {
  pc::video::ScrollWindow(win_y1 - 1 + WhereY() - 1, win_x1 - 1, win_y2 - 1, win_x2 - 1, 1,
                          text_attr);
}

void WriteChar(char c) {
  if (direct_video) {
    PutDirect(c);
  } else {
    pc::video::Teletype(static_cast<std::uint8_t>(c), text_attr);
  }
}

void Write(std::string_view text) {
  for (char c : text) WriteChar(c);
}
void WriteLn(std::string_view text) {
  Write(text);
  WriteChar('\r');
  WriteChar('\n');
}

std::uint8_t& TextAttr() { return text_attr; }

void TextColor(int c) {
  // Any bit above the low four turns into blink: 20 (0x14) becomes 0x84, colour 4 blinking.
  if (c & 0xF0) c = (c & 0x0F) | 0x80;
  text_attr = static_cast<std::uint8_t>((text_attr & 0x70) | c);
}
void TextBackground(int c) {
  text_attr = static_cast<std::uint8_t>((text_attr & 0x8F) | ((c & 7) << 4));
}
void LowVideo() { text_attr &= 0xF7; }
void HighVideo() { text_attr |= 0x08; }

void TextMode(int mode) {
  pc::video::SetMode(mode);
  win_x1 = win_y1 = 1;
  win_x2 = 80;
  win_y2 = 25;
  text_attr = start_attr;
  direct_video = true;
}

bool& DirectVideo() { return direct_video; }

bool KeyPressed() {
  if (pending_scan >= 0 || pc::kbd::HasKey()) return true;
  // An empty poll is a blocking point: let the machine run to its next event.
  pc::IdleToNextEvent();
  return pc::kbd::HasKey();
}

char ReadKey() {
  if (pending_scan >= 0) {
    char c = static_cast<char>(pending_scan);
    pending_scan = -1;
    return c;
  }
  pc::kbd::Key k = pc::kbd::Read();
  // The scan code waits for the next call. F1, for instance, returns 0 and then 59, and KeyPressed
  // reports true in between.
  if (k.ascii == 0) pending_scan = k.scan;
  return static_cast<char>(k.ascii);
}

void Delay(unsigned ms) { pc::DelayMs(ms); }
void Sound(unsigned hz) { pc::speaker::Tone(hz); }
void NoSound() { pc::speaker::Off(); }

}  // namespace console
