#include "pc/video/attribute.h"

#include "pc/ports.h"
#include "pc/video/vga.h"

namespace pc::video {
namespace {

std::uint8_t PortRead(std::uint16_t port);
void PortWrite(std::uint16_t port, std::uint8_t value);

// The EGA colours 0-5, brown (20), light grey and the bright set 56-63.
constexpr std::array<std::uint8_t, 16> kEgaAttributes = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

struct State {
  std::array<std::uint8_t, 16> palette{};
  std::uint8_t index = 0;
  std::uint8_t mode_control = 0x0C;
  std::uint8_t pel_panning = 0x08;
  bool flip = false;  // false: next 3C0h write is an index
  PortRange ports{kAttributePort, kAttributeReadPort, PortRead, PortWrite};
};
State state;

std::uint8_t PortRead(std::uint16_t port) {
  if (port == kAttributePort) return state.index;
  if (state.index < 16) return state.palette[state.index];
  return state.index == kAttributePelPanning ? state.pel_panning : state.mode_control;
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (port != kAttributePort) return;
  if (!state.flip) {
    state.index = value & 0x1F;
  } else if (state.index < 16) {
    state.palette[state.index] = value & 0x3F;
  } else if (state.index == kAttributeModeControl) {
    state.mode_control = value;
  } else if (state.index == kAttributePelPanning) {
    state.pel_panning = value & 0x0F;
  }
  state.flip = !state.flip;
}

}  // namespace

const std::array<std::uint8_t, 16>& AttributePalette() { return state.palette; }
std::uint8_t AttributeModeControl() { return state.mode_control; }
std::uint8_t AttributePelPanning() { return state.pel_panning; }

int PelShift(std::uint8_t panning, bool eight_dots) {
  if (eight_dots) return panning & 7;
  return panning >= 8 ? 0 : panning + 1;
}
void ResetAttributeFlipFlop() { state.flip = false; }

void LoadAttributesForMode(int mode) {
  state.flip = false;
  state.mode_control = mode == kModeText ? 0x0C : (mode == kModeEga ? 0x01 : 0x41);
  state.pel_panning = mode == kModeText ? 0x08 : 0x00;
  if (mode == kModeText || mode == kModeEga) {
    state.palette = kEgaAttributes;
  } else {
    for (int i = 0; i < 16; ++i) state.palette[i] = static_cast<std::uint8_t>(i);
  }
}

void ResetAttributeController() { state = State{}; }

}  // namespace pc::video
