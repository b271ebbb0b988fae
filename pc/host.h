// The narrow interface between the virtual PC and a frontend: what a frontend
// implements (Host) and how it ends a run (HostStop). The program logic runs
// on the main thread; whenever it blocks, the machine advances the virtual
// clock and gives the host a chance to present frames, feed input and (in a
// window) sleep until real time catches up. The machine's own side of a run
// (installing the host, ending the program, the reset) is in pc/program.h.
// How the host layer reports its own failures: pc/README.md, "Errors on the
// host's side".
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/clock.h"

namespace pc {

namespace video {
struct Frame;
}

class Host {
 public:
  virtual ~Host() = default;
  // The machine wants to run from `now` up to `deadline`. Returns how far it
  // may run before Sync() must be called again (now < result <= deadline).
  virtual Micros Limit(Micros now, Micros deadline) {
    (void)now;
    return deadline;
  }
  // Called each time the machine has advanced to `now` at a blocking point.
  // Pumps input (Machine::PushKey), sleeps to real time, runs script commands.
  virtual void Sync(Micros now) = 0;
  // A retrace ended: the picture of that frame is complete.
  virtual void OnFrame(const video::Frame& frame) { (void)frame; }
  // Whether the audio reaches anyone (a device, a file). Sources that cost
  // real work to synthesise, such as the OPL chip, skip it when not.
  virtual bool HearsAudio() const { return true; }
  // Mixed audio, 44100 Hz stereo interleaved, in virtual-time order.
  virtual void OnAudio(const std::int16_t* samples, std::size_t frames) {
    (void)samples;
    (void)frames;
  }
};

// Thrown by a host that ends the run itself (window closed, script over).
struct HostStop {
  int status;
};

}  // namespace pc
