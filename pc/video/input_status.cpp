#include "pc/video/input_status.h"

#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/video/attribute.h"
#include "pc/video/vga.h"

namespace pc::video {
namespace {

std::uint8_t PortRead(std::uint16_t port);

struct State {
  Micros last_read = ~Micros{0};
  std::uint64_t last_read_io = 0;  // port access count of that read
  PortRange ports{kInputStatus, kInputStatus, PortRead, nullptr};
};
State state;

Micros NextChange(Micros t) {
  std::uint64_t n = FrameAt(t);
  return InRetrace(t) ? FrameStart(n) + kRetraceLength : FrameStart(n + 1);
}

std::uint8_t PortRead(std::uint16_t) {
  Micros t = Now();
  // A loop that polls the status port (two reads in a row at one instant,
  // no other port between) waits for the next edge of bit 3. A single read,
  // such as one that resets the attribute flip-flop, takes no time.
  if (t == state.last_read && IoCount() == state.last_read_io + 1) {
    RunUntil(NextChange(t));
    t = Now();
  }
  state.last_read = t;
  state.last_read_io = IoCount();
  ResetAttributeFlipFlop();
  const bool vr = InRetrace(t);
  return static_cast<std::uint8_t>((vr ? 0x08 : 0) | (vr ? 0x01 : 0));
}

}  // namespace

bool InRetrace(Micros t) { return t - FrameStart(FrameAt(t)) < kRetraceLength; }

void ResetInputStatus() { state = State{}; }

}  // namespace pc::video
