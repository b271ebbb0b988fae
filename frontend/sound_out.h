// Where a frontend plays the machine's sound: a device of the system's. The
// composition root hands a frontend the way to open one when this build has
// the audio room (audio/); without it a frontend runs silent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace frontend {

class SoundOut {
 public:
  virtual ~SoundOut() = default;
  // 44100 Hz 16-bit stereo, interleaved.
  virtual void Queue(const std::int16_t* samples, std::size_t frames) = 0;
  // Lets the device go if the silence is long and all of it has played.
  virtual void Rest() = 0;
};

// Opens the default device; null when there is none.
using OpenSoundOut = std::unique_ptr<SoundOut> (*)();

}  // namespace frontend
