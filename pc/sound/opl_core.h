// The emulator that makes the OPL2's sound. Nuked OPL3 (pc/sound/opl_synth.h) is
// exact to the chip, and the default; AdPlug's other emulators are cheaper
// and close: Woody's (from DOSBox), Ken Silverman's and Tatsuyuki Satoh's.
// Each is fed the same register writes and renders 44100 Hz stereo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/config.h"

namespace pc::opl {

class Core {
 public:
  virtual ~Core() = default;
  virtual void Write(std::uint8_t reg, std::uint8_t value) = 0;
  // `frames` stereo frames at 44100 Hz, interleaved.
  virtual void Render(std::int16_t* out, std::size_t frames) = 0;
};

// A reset chip of the chosen emulator.
std::unique_ptr<Core> MakeCore(OplCore which);

}  // namespace pc::opl
