#include "frontend/audio/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace frontend {

namespace {

// Sound libraries report a missing device on standard error themselves
// (ALSA: a dozen lines); the frontend says it once, in its own words.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// What the device holds ahead (1/12 s), so that it never runs dry between syncs.
constexpr Uint32 kHeadStartBytes = SdlAudio::kRate / 12 * 4;

void TopUp(SDL_AudioDeviceID id) {
  const Uint32 queued = SDL_GetQueuedAudioSize(id);
  if (queued >= kHeadStartBytes) return;
  static const std::vector<std::uint8_t> silence(kHeadStartBytes, 0);
  SDL_QueueAudio(id, silence.data(), kHeadStartBytes - queued);
}

// A device of our format with the head start queued; 0 when there is none.
SDL_AudioDeviceID OpenDevice() {
  QuietStderr quiet;
  SDL_AudioSpec want{}, have{};
  want.freq = SdlAudio::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 2048;  // a wake-up of the device's thread every 46 ms
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!id) return 0;
  TopUp(id);
  SDL_PauseAudioDevice(id, 0);
  return id;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::size_t release_after) {
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio);
  audio->release_after_ = release_after;
  if (!audio->Take()) return nullptr;  // the destructor ends the subsystem
  return audio;
}

SdlAudio::~SdlAudio() {
  Release();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Take() {
  device_ = OpenDevice();
  return device_ != 0;
}

void SdlAudio::Release() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudio::Queue(const std::int16_t* samples, std::size_t frames) {
  const bool silent = std::all_of(samples, samples + 2 * frames, [](std::int16_t s) { return !s; });
  if (silent) {
    silent_frames_ += frames;
    if (Resting()) return;  // no longer queued: the device drains
  } else {
    const bool resting = Resting();
    silent_frames_ = 0;
    if (!device_ && !Take()) return;  // the device went away: silent
    if (resting) TopUp(device_);      // the rest may have emptied the queue
  }
  if (!device_) return;
  // If real time fell far behind, drop audio rather than lag for ever.
  if (SDL_GetQueuedAudioSize(device_) > kRate * 4) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * 4));
}

void SdlAudio::Rest() {
  // Closing waits for the device's thread, so only once it has nothing left to play.
  if (device_ && Resting() && SDL_GetQueuedAudioSize(device_) == 0) Release();
}

}  // namespace frontend
