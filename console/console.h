// The console layer through which both programs write text and read keys:
// a text window, a cursor inside it, the current attribute, direct or BIOS
// character output, keys, delays and speaker tones.
#pragma once
#include <cstdint>
#include <string_view>

namespace console {

// Window(x1, y1, x2, y2), 1-based screen columns/rows; cursor to its top left.
void Window(int x1, int y1, int x2, int y2);
void GotoXY(int x, int y);  // relative to the window
int WhereX();
int WhereY();
void ClrScr();
void InsLine();
void DelLine();
// Writes at the cursor in TextAttr; CR, LF, BS and BEL act as controls.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void WriteChar(char c);

std::uint8_t& TextAttr();
void TextColor(int c);
void TextBackground(int c);
void LowVideo();
void HighVideo();
// TextMode(3): BIOS mode set, full-screen window, start attribute, DirectVideo on.
void TextMode(int mode);
bool& DirectVideo();

bool KeyPressed();
// Waits for a key; an extended key returns 0, then its scan code.
char ReadKey();
void Delay(unsigned ms);
void Sound(unsigned hz);
void NoSound();

// Called once at program start: takes the start attribute from the cell
// under the cursor (bit 7 cleared) and the full-screen window.
void Init();

}  // namespace console
