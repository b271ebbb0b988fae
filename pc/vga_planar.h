// Mode 10h (640x350, 16 colours): four bit planes behind the A000h window
// with the sequencer map mask and the graphics controller's write modes.
#pragma once
#include <cstdint>

namespace pc::vga_planar {

void Reset();  // mode set: registers to BIOS defaults (memory is cleared by the caller)
std::uint8_t Read(std::uint32_t offset);               // CPU read (loads the latches)
void Write(std::uint32_t offset, std::uint8_t value);  // CPU write through the write mode
// Sequencer (3C4h/3C5h) and graphics controller (3CEh/3CFh) ports.
std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);
// BIOS teletype (10h/0Eh) on the graphics screen: 8x14 glyphs in 80x25 cells.
void Teletype(std::uint8_t ch, std::uint8_t color);

}  // namespace pc::vga_planar
