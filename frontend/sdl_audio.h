// The sound device through SDL's audio subsystem alone (no window needed):
// 44100 Hz 16-bit stereo, fed from the machine's thread by queueing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace frontend {

class SdlAudio {
 public:
  // Opens the default device; null when there is none (or no SDL).
  static std::unique_ptr<SdlAudio> Open();
  ~SdlAudio();
  void Queue(const std::int16_t* samples, std::size_t frames);

 private:
  SdlAudio() = default;
  [[maybe_unused]] std::uint32_t device_ = 0;  // unused in a build without SDL
};

}  // namespace frontend
