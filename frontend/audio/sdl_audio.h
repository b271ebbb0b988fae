// The sound device through SDL's audio subsystem alone (no window needed):
// 44100 Hz 16-bit stereo, fed from the machine's thread by queueing. After a
// while of nothing but silence the device can be let go (its thread stops
// waking, and the sound server may power the card down); the next sound
// takes it again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "frontend/sound_out.h"

namespace frontend {

class SdlAudio : public SoundOut {
 public:
  static constexpr std::size_t kRate = 44100;
  // Opens the default device; null when there is none.
  // `release_after` frames of silence let it go.
  static std::unique_ptr<SdlAudio> Open(std::size_t release_after = 2 * kRate);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Silence beyond `release_after` frames is not queued.
  void Queue(const std::int16_t* samples, std::size_t frames) override;
  // Lets the device go if the silence is long and all of it has played.
  // Closing waits for the device's thread, so a host calls this when a
  // moment's delay shows nowhere (its picture has been still for a while).
  void Rest() override;
  // Whether the device is held now.
  bool Holding() const { return device_ != 0; }
  // Open as a SoundOut, for a frontend that takes any device.
  static std::unique_ptr<SoundOut> OpenDefault() { return Open(); }

 private:
  SdlAudio() = default;
  bool Take();
  void Release();
  // The silence has lasted long enough to stop queueing it.
  bool Resting() const { return silent_frames_ > release_after_; }

  std::uint32_t device_ = 0;
  std::size_t release_after_ = 0;
  std::size_t silent_frames_ = 0;  // since the last sound
};

}  // namespace frontend
