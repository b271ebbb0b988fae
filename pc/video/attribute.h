// The attribute controller (ports 3C0h/3C1h): the 16-entry palette into the
// DAC, the mode control register (bit 3: blink, or bright backgrounds) and
// the horizontal pel panning register (the picture moved left by pixels).
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

constexpr std::uint8_t kAttributeModeControl = 0x10;  // register index
constexpr std::uint8_t kModeControlBlink = 0x08;
constexpr std::uint8_t kAttributePelPanning = 0x13;  // register index

// Pixels the text picture moves left for a pel panning value: with 9-dot
// characters 8 means none and 0-7 one to eight; with 8-dot ones 0-7 (the
// low three bits).
int PelShift(std::uint8_t panning, bool eight_dots);

const std::array<std::uint8_t, 16>& AttributePalette();
std::uint8_t AttributeModeControl();
std::uint8_t AttributePelPanning();
// A read of the input status port: the next 3C0h write is an index.
void ResetAttributeFlipFlop();
// The palette, mode control and panning a BIOS mode set loads (the index is kept).
void LoadAttributesForMode(int mode);
// Power-on: registers cleared, ports claimed.
void ResetAttributeController();

}  // namespace pc::video
