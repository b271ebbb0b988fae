// Mode 10h (640x350, 16 colours): four bit planes behind the A000h window
// with the sequencer map mask (3C4h/3C5h) and the graphics controller's
// write modes (3CEh/3CFh). The sequencer's clocking mode register (index 1)
// lives here too: its bit 0 makes text characters 8 dots wide instead of 9.
#pragma once
#include <cstdint>

namespace pc::vga_planar {

// Sequencer register 03h, character map select: the font blocks of plane 2
// that text cells use (map A for attribute bit 3 set, map B for it clear).
std::uint8_t CharacterMapSelect();
// Its value after a text mode set (both maps block 0).
void ResetCharacterMaps();

void Reset();  // power-on and mode set: registers to BIOS defaults (memory is cleared by the
               // caller)
// Sequencer clocking mode (index 1); bit 0: 8-dot characters.
constexpr std::uint8_t kSequencerClockingMode = 0x01;
constexpr std::uint8_t kClockingEightDots = 0x01;
std::uint8_t ClockingMode();
// What a BIOS mode set loads there: 9-dot text, 8-dot graphics.
void LoadClockingModeForMode(int mode);
std::uint8_t Read(std::uint32_t offset);               // CPU read (loads the latches)
void Write(std::uint32_t offset, std::uint8_t value);  // CPU write through the write mode
// The teletype's hooks on the graphics screen: 8x14 glyphs in 80x25 cells
// (colour bit 7: XOR), and the whole screen one text row up.
void DrawGlyph(std::uint8_t ch, std::uint8_t color, int row, int col);
void ScrollUp();

}  // namespace pc::vga_planar
