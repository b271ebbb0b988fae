// The attribute controller (ports 3C0h/3C1h): the 16-entry palette into the
// DAC and the mode control register (bit 3: blink, or bright backgrounds).
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

constexpr std::uint8_t kAttributeModeControl = 0x10;  // register index
constexpr std::uint8_t kModeControlBlink = 0x08;

const std::array<std::uint8_t, 16>& AttributePalette();
std::uint8_t AttributeModeControl();
// A read of the input status port: the next 3C0h write is an index.
void ResetAttributeFlipFlop();
// The palette and mode control a BIOS mode set loads (the index is kept).
void LoadAttributesForMode(int mode);
// Power-on: registers cleared, ports claimed.
void ResetAttributeController();

}  // namespace pc::video
