// Virtual clock of the virtual PC. Guest code never reads host time; every
// blocking point advances this clock to the next event.
#pragma once
#include <cstdint>

namespace pc {

using Micros = std::uint64_t;  // virtual microseconds since power-on

constexpr Micros kMicrosPerSecond = 1000000;
// 70 Hz vertical refresh (mode 3, 13h and 10h timing on a VGA).
constexpr std::uint64_t kFramesPerSecond = 70;
// Vertical sync: port 3DAh bit 3 reads 1 for this long at the start of a frame.
constexpr Micros kRetraceLength = 64;
// PIT channel 0 at its BIOS default divisor: 1193182 / 65536 Hz.
constexpr std::uint64_t kPitHz = 1193182;
constexpr std::uint64_t kTickDivisor = 65536;

// Start of frame n (its retrace begins here).
constexpr Micros FrameStart(std::uint64_t n) { return n * kMicrosPerSecond / kFramesPerSecond; }
// Index of the frame running at time t.
constexpr std::uint64_t FrameAt(Micros t) {
  std::uint64_t n = t * kFramesPerSecond / kMicrosPerSecond;
  while (FrameStart(n + 1) <= t) ++n;
  while (n > 0 && FrameStart(n) > t) --n;
  return n;
}
// Time of timer tick n (tick 1 is the first after power-on).
constexpr Micros TickTime(std::uint64_t n) { return n * kTickDivisor * kMicrosPerSecond / kPitHz; }

Micros Now();

}  // namespace pc
