// AdLib presence test by the chip's timer 1: a card answers when its status
// shows no flags with the timers stopped and timer 1's overflow (flags 7
// and 6) once the timer has run out.
#include "sound/adlib.h"

#include <cstdint>

#include "console/console.h"
#include "pc/ports.h"

namespace sound {
namespace {

constexpr std::uint16_t kAddressPort = 0x388;
constexpr std::uint16_t kDataPort = 0x389;

void WriteRegister(std::uint8_t reg, std::uint8_t value, unsigned wait_ms = 23) {
  pc::Out(kAddressPort, reg);
  console::Delay(3);
  pc::Out(kDataPort, value);
  if (wait_ms > 0) console::Delay(wait_ms);
}

}  // namespace

bool DetectAdLib() {
  WriteRegister(0x04, 0x60);  // stop both timers
  WriteRegister(0x04, 0x80);  // clear the flags
  const std::uint8_t before = pc::In(kAddressPort);
  WriteRegister(0x02, 0xFF);  // timer 1 runs out after 80 us
  WriteRegister(0x04, 0x21, 85);
  const std::uint8_t after = pc::In(kAddressPort);
  WriteRegister(0x04, 0x60);
  WriteRegister(0x04, 0x80, 0);
  return (before & 0xE0) == 0x00 && (after & 0xE0) == 0xC0;
}

}  // namespace sound
