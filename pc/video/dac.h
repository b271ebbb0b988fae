// The DAC (ports 3C6h-3C9h): 256 colours of three 6-bit components, with
// auto-incrementing read and write indexes.
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

using DacTable = std::array<std::array<std::uint8_t, 3>, 256>;

const DacTable& Dac();
// Entries first..first+count-1 from / to 6-bit RGB triples (BIOS 1012h, 1017h).
void LoadDacEntries(int first, int count, const std::uint8_t* rgb);
void ReadDacEntries(int first, int count, std::uint8_t* rgb);
// The colours a BIOS mode set loads: the 64 EGA colours for modes 3 and
// 10h, the VGA default palette for the 256-colour modes.
void LoadDacForMode(int mode);
// Power-on: all black, ports claimed.
void ResetDac();

}  // namespace pc::video
