// The video BIOS services (interrupt 10h) the programs use, over the devices
// of the card. The BIOS cursor is a position on page 0, which starts at cell
// 0 of the text memory; the CRTC start address moves only what the display
// shows, so a cursor placed or moved by the BIOS is where the teletype writes.
#pragma once
#include <cstdint>

namespace pc::video {

void SetMode(int mode);  // 00h (or VBE 4F02h for 0x101, 0x112): clears memory, defaults
int Mode();
void SetCursorShape(std::uint8_t start, std::uint8_t end);  // 01h (CH, CL)
void SetCursorPos(int row, int col);    // 02h, page 0, 0-based, clamped to 80x25
void GetCursorPos(int& row, int& col);  // 03h, 0-based
// The teletype's own cursor move: the mode's whole text grid (30 rows in 101h).
void MoveCursor(int row, int col);
// 0Eh teletype: CR, LF, BS, BEL as controls; scrolls up at the bottom.
// `color` is the foreground in graphics modes (BL).
void Teletype(std::uint8_t ch, std::uint8_t color);
// 1110h without the row count: `count` glyphs from character `first` into
// font block `block` (0-7) of plane 2, `height` rows each (1-32; a glyph has
// 32 rows there, the rest blank). A text mode set loads the 8x16 font into
// block 0.
void LoadFont(int block, int first, int count, int height, const std::uint8_t* rows);
// Plane 2's glyph table of font block `block` (0-7): 256 glyphs of 32 rows.
const std::uint8_t* FontBlock(int block);
// 1012h: load DAC entries first..first+count-1 from 6-bit RGB triples.
void LoadDacBlock(int first, int count, const std::uint8_t* rgb);
// 1017h: read DAC entries.
void ReadDacBlock(int first, int count, std::uint8_t* rgb);
// Adapter the video BIOS reports (1Ah display combination): VGA, EGA or CGA.
bool IsVgaOrEga();
// BIOS 06h/07h: scrolls the rectangle rows top..bottom, columns left..right
// (0-based cells) up (lines > 0) or down (lines < 0); lines 0 clears it. New
// rows are blank in `attr` (in graphics modes: its background colour).
void ScrollWindow(int top, int left, int bottom, int right, int lines, std::uint8_t attr);

// The current cursor shape shows, in text mode.
bool CursorVisible();

// Power-on: mode 3 with a cleared screen, default palette, cursor home.
void ResetVideoBios();

}  // namespace pc::video
