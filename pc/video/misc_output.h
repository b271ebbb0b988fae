// The miscellaneous output register (written at 3C2h, read at 3CCh). Of its
// bits the display uses the dot clock select (bits 2-3): 0 = 25 MHz, for
// 640 pixels a line (8-dot text and the graphics modes), 1 = 28 MHz, for 720
// (9-dot text). Either way the frame rate stays 70 Hz here.
#pragma once
#include <cstdint>

namespace pc::video {

constexpr std::uint8_t kMiscClockMask = 0x0C;
constexpr std::uint8_t kMiscClock25MHz = 0x00, kMiscClock28MHz = 0x04;

std::uint8_t MiscOutput();
// The value a BIOS mode set writes.
void LoadMiscOutputForMode(int mode);
// Power-on (mode 3), port claimed.
void ResetMiscOutput();

}  // namespace pc::video
