// Video memory as the CPU sees it: the text window at B800h, the graphics
// window at A000h in the current mode's mapping, the VESA bank.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::video {

// The 32 KB colour text memory at B800h (cell = character, attribute).
std::uint8_t* TextMemory();
// Whole video memory. Mode 3: text cells are bytes 0..32767 as guest code
// sees them at B800h. Mode 10h: plane p at p * kPlaneBytes. Modes 13h and
// 101h: linear, one byte per pixel from 0; 112h: four bytes per pixel.
std::uint8_t* Vram();

// Block copies to/from the text memory through the platform's move helpers:
// they cost 1 us of virtual time per 16-bit word, like an ISA VGA.
void CopyToText(std::size_t offset, const void* src, std::size_t bytes);
void CopyFromText(std::size_t offset, void* dst, std::size_t bytes);

// The graphics window at A000h (64 KB) as the CPU sees it in the current
// mode: linear in 13h, the current 64 KB bank in 101h and 112h, planar with the
// sequencer map mask and graphics-controller write modes in 10h.
std::uint8_t ReadA000(std::uint32_t offset);
void WriteA000(std::uint32_t offset, std::uint8_t value);
// Block move into the window (one REP MOVSB); same per-word cost as above.
void CopyToA000(std::uint32_t offset, const void* src, std::size_t bytes);

// VBE display start (4F07h) as a byte offset into video memory: the first
// displayed byte of the VESA modes, taken modulo the memory (a ring).
void SetDisplayStart(std::uint32_t offset);
std::uint32_t DisplayStart();
// Copies the `bytes` displayed from the display start, wrapping at the
// end of the memory.
void CopyDisplayed(std::uint8_t* out, std::size_t bytes);

// VESA window function (4F05h): position of window A in 64 KB granules.
void SetVesaBank(unsigned bank);
unsigned VesaBank();

// A BIOS mode set: the mode's memory cleared (mode 3: blanks on light grey),
// its window mapping selected, bank 0.
void MapMemoryForMode(int mode);
// Bytes of memory the mode displays (what a frame captures).
std::size_t DisplayedBytes(int mode);

}  // namespace pc::video
