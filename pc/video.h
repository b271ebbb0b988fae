// The VGA of the virtual PC: video memory, CRT controller, attribute
// controller, DAC, input status and the video BIOS services the programs use.
//
// Ports handled here: 3C0h/3C1h attribute controller, 3C4h/3C5h sequencer,
// 3C6h-3C9h DAC, 3CEh/3CFh graphics controller, 3D4h/3D5h CRT controller,
// 3DAh input status (bit 3 = vertical retrace, tied to the virtual clock).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/render.h"
#include "pc/vga.h"

namespace pc::video {

// --- memory ---------------------------------------------------------------
// The 32 KB colour text memory at B800h (cell = character, attribute).
std::uint8_t* TextMemory();
// Whole video memory. Mode 3: text cells are bytes 0..32767 as guest code
// sees them at B800h. Mode 10h: plane p at p * kPlaneBytes. Modes 13h and
// 101h: linear, one byte per pixel from 0.
std::uint8_t* Vram();

// Block copies to/from the text memory through the platform's move helpers:
// they cost 1 us of virtual time per 16-bit word, like an ISA VGA.
void CopyToText(std::size_t offset, const void* src, std::size_t bytes);
void CopyFromText(std::size_t offset, void* dst, std::size_t bytes);

// The graphics window at A000h (64 KB) as the CPU sees it in the current
// mode: linear in 13h, the current 64 KB bank in 101h, planar with the
// sequencer map mask and graphics-controller write modes in 10h.
std::uint8_t ReadA000(std::uint32_t offset);
void WriteA000(std::uint32_t offset, std::uint8_t value);
// Block move into the window (one REP MOVSB); same per-word cost as above.
void CopyToA000(std::uint32_t offset, const void* src, std::size_t bytes);

// --- BIOS video services (interrupt 10h) ------------------------------------
void SetMode(int mode);  // 00h (or VBE 4F02h for 0x101): clears memory, defaults
int Mode();
void SetCursorShape(std::uint8_t start, std::uint8_t end);  // 01h (CH, CL)
void SetCursorPos(int row, int col);                        // 02h, page 0, 0-based
void GetCursorPos(int& row, int& col);                      // 03h, 0-based
// 0Eh teletype: CR, LF, BS, BEL as controls; scrolls up at the bottom.
// `color` is the foreground in graphics modes (BL).
void Teletype(std::uint8_t ch, std::uint8_t color);
// 1012h: load DAC entries first..first+count-1 from 6-bit RGB triples.
void LoadDacBlock(int first, int count, const std::uint8_t* rgb);
// 1017h: read DAC entries.
void ReadDacBlock(int first, int count, std::uint8_t* rgb);
// Adapter the video BIOS reports (1Ah display combination): VGA, EGA or CGA.
bool IsVgaOrEga();

// VESA window function (4F05h): position of window A in 64 KB granules.
void SetVesaBank(unsigned bank);
unsigned VesaBank();

// --- registers (also reachable through the ports) ---------------------------
const Crtc& CrtcState();
const std::array<std::uint8_t, 16>& AttributePalette();
const std::array<std::array<std::uint8_t, 3>, 256>& Dac();
bool CursorVisible();  // the current shape, in text mode

// --- frames ------------------------------------------------------------------
// Takes the picture of frame `frame_number` from the current registers and memory.
void CaptureFrame(Frame& out, std::uint64_t frame_number);
std::uint8_t AttributeModeControl();

// Power-on state: mode 3, cleared screen, default palette.
void Reset();

}  // namespace pc::video

namespace pc::video {
// BIOS 06h/07h: scrolls the rectangle rows top..bottom, columns left..right
// (0-based cells) up (lines > 0) or down (lines < 0); lines 0 clears it. New
// rows are blank in `attr` (in graphics modes: its background colour).
void ScrollWindow(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
}  // namespace pc::video
