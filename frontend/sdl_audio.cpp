#include "frontend/sdl_audio.h"

#ifdef QB_HAVE_SDL
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>
#endif

namespace frontend {

#ifdef QB_HAVE_SDL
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

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 2048;
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!id) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio);
  audio->device_ = id;
  // A little head start so the device never runs dry between syncs.
  std::vector<std::int16_t> silence(44100 / 12 * 2, 0);
  SDL_QueueAudio(id, silence.data(), static_cast<Uint32>(silence.size() * 2));
  SDL_PauseAudioDevice(id, 0);
  return audio;
}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Queue(const std::int16_t* samples, std::size_t frames) {
  // If real time fell far behind, drop audio rather than lag for ever.
  if (SDL_GetQueuedAudioSize(device_) > 44100 * 4) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * 4));
}
#else
std::unique_ptr<SdlAudio> SdlAudio::Open() { return nullptr; }
SdlAudio::~SdlAudio() = default;
void SdlAudio::Queue(const std::int16_t*, std::size_t) {}
#endif

}  // namespace frontend
