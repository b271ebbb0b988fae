/*
 * Talks to the DSP through its ports and compares rendered audio with values worked out by hand. A
 * DSP reset turns the speaker off, so a test that wants sound sends D1h after it. The stream feeds
 * are plain functions without a context argument, so Ramp counts in the global `fed`, which a test
 * clears before it starts a ramp.
 */
#include "pc/sound/soundblaster.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/config.h"
#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/sound/mixer.h"

namespace pc::sb {
namespace {

// The falling edge completes the reset and replaces all waiting replies with a single AAh.
void ResetDsp() {
  Out(kBase + 6, 1);
  Out(kBase + 6, 0);
}
// What a caller polling the status port would read next, or -1 for nothing.
int Reply() { return (In(kBase + 0xE) & 0x80) ? In(kBase + 0xA) : -1; }
// Order matters: after E0h or 10h the next byte is taken as the argument, not as a command.
void Dsp(std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) Out(kBase + 0xC, b);
}

class SoundBlasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config().soundblaster = true;
    Init();
  }
  void TearDown() override {
    StopStream();
    // One test removes the card, and the next must find it again.
    config().soundblaster = true;
    Init();
  }
  test_support::ScriptedHost machine_;
};

TEST_F(SoundBlasterTest, DspAnswersResetAndCommands) {
  EXPECT_EQ(Reply(), -1);
  ResetDsp();
  EXPECT_EQ(Reply(), 0xAA);
  EXPECT_EQ(Reply(), -1);
  EXPECT_EQ(In(kBase + 0xC) & 0x80, 0) << "ready for commands";
  Dsp({0xE1});
  EXPECT_EQ(Reply(), 2);
  EXPECT_EQ(Reply(), 1);
  Dsp({0xE0, 0x5A});
  EXPECT_EQ(Reply(), 0xA5);
  EXPECT_FALSE(SpeakerOn());
  Dsp({0xD1, 0xD8});
  EXPECT_TRUE(SpeakerOn());
  EXPECT_EQ(Reply(), 0xFF);
  Dsp({0xD3, 0xD8});
  EXPECT_EQ(Reply(), 0x00);
  // Switched on again so that the reset has something to turn off.
  Dsp({0xD1});
  ResetDsp();
  EXPECT_FALSE(SpeakerOn()) << "a reset switches the speaker off";
}

TEST_F(SoundBlasterTest, HeldResetIgnoresCommands) {
  Out(kBase + 6, 1);
  Dsp({0xD1});
  EXPECT_FALSE(SpeakerOn());
  EXPECT_EQ(Reply(), -1) << "no AAh before the reset ends";
}

TEST_F(SoundBlasterTest, AbsentCardIsAnEmptyBus) {
  // The ports look this up at each access; without a card, writes are dropped and reads give FFh.
  config().soundblaster = false;
  Init();
  ResetDsp();
  EXPECT_EQ(In(kBase + 0xA), 0xFF);
  Dsp({0xD1});
  EXPECT_FALSE(SpeakerOn());
}

std::uint64_t fed = 0;  // samples handed out by Ramp
// A sample's value is its index in the stream, held at 255 so that the ramp does not wrap.
void Ramp(std::uint8_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, ++fed)
    out[i] = static_cast<std::uint8_t>(std::min<std::uint64_t>(fed, 255));
}

// Left channel of the rendered audio.
std::vector<int> Left(const test_support::ScriptedHost& m) {
  std::vector<int> l;
  for (std::size_t i = 0; i < m.audio().size(); i += 2) l.push_back(m.audio()[i]);
  return l;
}

TEST_F(SoundBlasterTest, DacStreamStartsOnTimeAndInterpolates) {
  machine_.KeepAudio(true);
  fed = 0;
  machine_.Run([] {
    ResetDsp();
    Dsp({0xD1});
    DelayMs(100);
    StartDacStream(11025, Ramp);  // a quarter of the mixer rate
    DelayMs(20);
  });
  const std::vector<int> left = Left(machine_);
  const std::size_t start = audio::FrameOf(100000);
  ASSERT_GE(left.size(), start + 800);
  for (std::size_t f = 0; f < start; ++f) ASSERT_EQ(left[f], 0) << "frame " << f;
  // Frame f of the stream lies a quarter of the way further along the ramp.
  for (std::size_t f = 0; f < 800; ++f) {
    // Four mixer frames span one stream sample, a step of 256, so each frame adds 64. Frame 5 has
    // k = 1 and a remainder of 1: -127 * 256 + 64 = -32448. 800 frames need samples only up to
    // 200, below the ramp's limit.
    const int k = static_cast<int>(f / 4);
    ASSERT_EQ(left[start + f], (k - 128) * 256 + 64 * static_cast<int>(f % 4))
        << "stream frame " << f;
  }
  EXPECT_EQ(machine_.audio()[2 * (start + 3) + 1], left[start + 3]) << "mono on both channels";
}

TEST_F(SoundBlasterTest, SpeakerOffMutesButTheStreamRunsOn) {
  machine_.KeepAudio(true);
  fed = 0;
  machine_.Run([] {
    ResetDsp();
    StartDacStream(11025, Ramp);
    DelayMs(10);
    Dsp({0xD1});
    DelayMs(10);
  });
  const std::vector<int> left = Left(machine_);
  const std::size_t on = audio::FrameOf(10000);
  ASSERT_GT(left.size(), 448u);
  for (std::size_t f = 0; f < on; ++f) ASSERT_EQ(left[f], 0);
  // The speaker comes on at frame 441. Frame 448 is a multiple of 4, so it shows sample 112
  // itself, -4096; a stream paused while muted would be only 7 frames in.
  EXPECT_EQ(left[448], (448 / 4 - 128) * 256) << "the ramp went on while muted";
}

void Hifi(std::int16_t* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    // The channels differ so that a swap would show.
    out[2 * i] = 1000;
    out[2 * i + 1] = -2000;
  }
}

TEST_F(SoundBlasterTest, HifiStreamPassesFramesAndStopEndsIt) {
  machine_.KeepAudio(true);
  machine_.Run([] {
    ResetDsp();
    Dsp({0xD1});
    StartHifiStream(Hifi);
    DelayMs(10);
    StopStream();
    DelayMs(10);
  });
  const auto& a = machine_.audio();
  const std::size_t stop = audio::FrameOf(10000);
  ASSERT_GT(a.size(), 2 * stop + 2);
  EXPECT_EQ(a[0], 1000);
  EXPECT_EQ(a[1], -2000);
  // The right sample of the last frame before the stop; the next index is the left sample of the
  // first silent frame.
  EXPECT_EQ(a[2 * stop - 1], -2000);
  EXPECT_EQ(a[2 * stop], 0);
  EXPECT_EQ(a.back(), 0);
}

TEST_F(SoundBlasterTest, DirectDacHoldsItsLevel) {
  machine_.KeepAudio(true);
  machine_.Run([] {
    ResetDsp();
    Dsp({0xD1});
    DelayMs(5);
    Dsp({0x10, 192});
    DelayMs(5);
  });
  const std::vector<int> left = Left(machine_);
  const std::size_t at = audio::FrameOf(5000);
  ASSERT_GT(left.size(), at + 10);
  EXPECT_EQ(left[at - 1], 0);
  // 192 lies 64 above the silent level of 128, and each DAC step is worth 256. One write is
  // enough, as the level stays until it is changed.
  EXPECT_EQ(left[at + 10], 64 * 256);
}

}  // namespace
}  // namespace pc::sb
