#include "pc/video/misc_output.h"

#include "pc/ports.h"
#include "pc/video/vga.h"

namespace pc::video {
namespace {

std::uint8_t PortRead(std::uint16_t port);
void PortWrite(std::uint16_t port, std::uint8_t value);

// Colour addresses, RAM on, positive sync polarities for 400 lines or 480.
constexpr std::uint8_t kTextValue = 0x67, kGraphicsValue = 0x63, kEgaValue = 0xA3,
                       kVesaValue = 0xE3;

struct State {
  std::uint8_t value = kTextValue;
  PortRange write{kMiscOutputWrite, kMiscOutputWrite, PortRead, PortWrite};
  PortRange read{kMiscOutputRead, kMiscOutputRead, PortRead, PortWrite};
};
State state;

// 3C2h reads input status 0, whose bits this machine leaves clear.
std::uint8_t PortRead(std::uint16_t port) { return port == kMiscOutputRead ? state.value : 0; }

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (port == kMiscOutputWrite) state.value = value;
}

}  // namespace

std::uint8_t MiscOutput() { return state.value; }

void LoadMiscOutputForMode(int mode) {
  switch (mode) {
    case kModeText:
      state.value = kTextValue;
      break;
    case kModeEga:
      state.value = kEgaValue;
      break;
    case kModeMcga:
      state.value = kGraphicsValue;
      break;
    default:
      state.value = kVesaValue;
      break;
  }
}

void ResetMiscOutput() { state = State{}; }

}  // namespace pc::video
