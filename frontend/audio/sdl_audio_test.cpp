// The sound device is let go after a while of silence and taken again for
// the next sound (through SDL's dummy driver, which plays in real time).
#include "frontend/audio/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace frontend {
namespace {

TEST(SdlAudio, LetsTheDeviceGoInSilenceAndTakesItAgainForSound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  constexpr std::size_t kTick = SdlAudio::kRate / 100;  // 10 ms
  auto audio = SdlAudio::Open(10 * kTick);
  ASSERT_TRUE(audio) << SDL_GetError();
  const std::vector<std::int16_t> silence(2 * kTick, 0), tone(2 * kTick, 1000);
  auto feed = [&](const std::vector<std::int16_t>& what, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      audio->Queue(what.data(), kTick);
      audio->Rest();
      SDL_Delay(10);
    }
  };
  // Short pauses between sounds keep it.
  feed(tone, 5);
  feed(silence, 5);
  feed(tone, 5);
  EXPECT_TRUE(audio->Holding());
  // Longer silence: once what was queued has played, it goes.
  for (int i = 0; i < 300 && audio->Holding(); ++i) feed(silence, 1);
  EXPECT_FALSE(audio->Holding());
  feed(silence, 5);
  EXPECT_FALSE(audio->Holding());
  // The next sound takes it again.
  audio->Queue(tone.data(), kTick);
  EXPECT_TRUE(audio->Holding());
}

}  // namespace
}  // namespace frontend
