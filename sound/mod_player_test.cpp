#include "sound/mod_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/sound/mixer.h"
#include "pc/sound/soundblaster.h"
#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "sound/mod_test_support.h"

namespace sound {
namespace {

using test_support::Bytes;
using test_support::Cut;
using test_support::ModShape;
using test_support::Module;
using test_support::Resized;
using test_support::Rms;

class ModPlayerTest : public test_support::ModMachineTest {
 protected:
  ModResult Play(const std::string& name) { return ModPlay(name, kModSoundBlaster, 10000, 0, 4); }
};

const ModShape kSmall{.sample_bytes = {400, 100}};

TEST_F(ModPlayerTest, ResultTable) {
  const Bytes text(3000, 'x');
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t memory;
    ModResult want;
  } cases[] = {
      {"complete module", Module(kSmall), ModDefaultFreeMemory(), kModPlaying},
      {"module with a SAUCE record", Resized(Module(kSmall), 129), ModDefaultFreeMemory(),
       kModPlaying},
      {"last sample 4 bytes short", Resized(Module(kSmall), -4), ModDefaultFreeMemory(),
       kModPlaying},
      {"last sample 1 byte short", Resized(Module(kSmall), -1), ModDefaultFreeMemory(),
       kModNotAMod},
      {"patterns cut", Cut(Module(kSmall), 1500), ModDefaultFreeMemory(), kModNotAMod},
      {"1083 bytes", Bytes(1083, 0), ModDefaultFreeMemory(), kModNotAMod},
      {"text named .MOD", text, ModDefaultFreeMemory(), kModNotAMod},
      {"15 instruments", Module({.instruments = 15, .sample_bytes = {200}, .note_every = 1}),
       ModDefaultFreeMemory(), kModPlaying},
      // Memory for the header and patterns (1084 + 1024 bytes, one arena
      // header) but not for the first sample.
      {"no memory for a sample", Module(kSmall), 2200, kModOutOfMemory},
      {"no memory for the patterns", Module(kSmall), 2000, kModOutOfMemory},
      // The patterns block is obtained before the file is found short.
      {"truncated, no memory", Resized(Module(kSmall), -600), 1000, kModOutOfMemory},
      // ...but a short pattern read comes before the sample's block.
      {"patterns cut, no memory for samples", Cut(Module(kSmall), 1500), 2200, kModNotAMod},
  };
  for (const Case& c : cases) {
    Put("X.MOD", c.file);
    ModSetFreeMemory(c.memory);
    EXPECT_EQ(Play("X.MOD"), c.want) << c.what;
    EXPECT_EQ(ModPlayingDevice() >= 0, c.want == kModPlaying) << c.what;
    ModStop();
  }
  EXPECT_EQ(Play("ABSENT.MOD"), kModNotAMod);
}

// No signature test: a file that holds what its header announces plays as
// a 4-channel module, while a known signature keeps its meaning.
TEST_F(ModPlayerTest, SignatureDoesNotDecide) {
  for (const char* signature : {"M.K.", "\0\0\0\0", "ABCD", "FLT4"}) {
    Bytes m = Module({.sample_bytes = {512}, .note_every = 16});
    std::memcpy(&m[1080], signature, 4);
    Put("A.MOD", m);
    UseFolder(dir_);
    ModDetectDevices();
    ModSetVolumes(255, 255, 255, 255);
    ASSERT_EQ(Play("A.MOD"), kModPlaying) << signature;
    machine_->Run([] { pc::DelayMs(500); });
    EXPECT_GT(Rms(machine_->audio(), 0, machine_->audio().size()), 1000) << signature;
    ModStop();
  }
}

TEST_F(ModPlayerTest, SecondPlayIsRefusedUntilStopped) {
  Put("A.MOD", Module(kSmall));
  ModDetectDevices();
  ASSERT_EQ(Play("A.MOD"), kModPlaying);
  EXPECT_EQ(Play("A.MOD"), kModAlreadyPlaying);
  EXPECT_EQ(ModPlayingDevice(), kModSoundBlaster);
  pc::speaker::Tone(440);
  ModStop();
  EXPECT_EQ(ModPlayingDevice(), -1);
  EXPECT_EQ(pc::speaker::Frequency(), 0u) << "speaker gate closed";
  pc::speaker::Tone(440);
  ModStop();  // idle: nothing happens
  EXPECT_EQ(pc::speaker::Frequency(), 440u);
  pc::speaker::Off();
  EXPECT_EQ(Play("A.MOD"), kModPlaying);
}

TEST_F(ModPlayerTest, DetectsTheCardAndFallsBackWithoutIt) {
  Put("A.MOD", Module(kSmall));
  ModDetectDevices();
  EXPECT_EQ(ModDevicePort(kModSoundBlaster), 0x220);
  EXPECT_EQ(ModDeviceName(kModSoundBlaster), "Sound Blaster   (220)");
  EXPECT_TRUE(pc::sb::SpeakerOn());
  for (int d = 0; d < kModDeviceCount; ++d) EXPECT_EQ(ModDeviceName(d).size(), 21u) << d;
  EXPECT_EQ(ModDeviceName(10), "\"Stereo-on-1\"  (LPT?)");

  pc::config().soundblaster = false;
  pc::sb::Init();
  ModDetectDevices();
  EXPECT_EQ(ModDevicePort(kModSoundBlaster), 0);
  ASSERT_EQ(Play("A.MOD"), kModPlaying);
  EXPECT_EQ(ModPlayingDevice(), kModNoSound);
}

// RMS of a second of the module at a channel volume, once the library has
// taken the change at its next tick.
double LoudnessAt(pc::test_support::ScriptedHost& m, std::uint8_t v) {
  const std::size_t from = m.audio().size() + 2 * pc::audio::FrameOf(100000);
  m.Run([v] {
    ModSetVolumes(v, v, v, v);
    pc::DelayMs(1100);
  });
  return Rms(m.audio(), from, m.audio().size());
}

TEST_F(ModPlayerTest, ChannelVolumesScaleTheOutput) {
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 64}));
  ModDetectDevices();
  ModSetVolumes(255, 255, 255, 255);
  ASSERT_EQ(Play("A.MOD"), kModPlaying);
  const double full = LoudnessAt(*machine_, 255);
  const double half = LoudnessAt(*machine_, 128);
  const double none = LoudnessAt(*machine_, 0);
  EXPECT_GT(full, 1000);
  EXPECT_NEAR(half / full, 0.5, 0.08);
  EXPECT_EQ(none, 0);
}

// One pattern at speed 6 and 125 BPM lasts 64 x 6 x 20 ms = 7.68 s.
TEST_F(ModPlayerTest, EndModeFourRepeatsTheSongWithoutAPause) {
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 16}));
  for (int end_mode : {4, 0}) {
    UseFolder(dir_);
    ModDetectDevices();
    ModSetVolumes(255, 255, 255, 255);
    ASSERT_EQ(ModPlay("A.MOD", kModSoundBlaster, 10000, 0, end_mode), kModPlaying);
    machine_->Run([] { pc::DelayMs(9000); });
    const auto& a = machine_->audio();
    const auto at = [](double s) {
      return 2 * pc::audio::FrameOf(static_cast<pc::Micros>(s * 1e6));
    };
    const double after_end = Rms(a, at(7.8), at(8.8));
    if (end_mode == 4)
      EXPECT_NEAR(after_end, Rms(a, at(0.1), at(1.1)), 0.1 * after_end)
          << "played again from the start";
    else
      EXPECT_EQ(after_end, 0) << "played once";
    ModStop();
  }
}

TEST_F(ModPlayerTest, HifiRendersStereoAtFullResolution) {
  pc::config().mod_hifi = true;
  Put("DEMO.MOD", test_support::DemoModule());
  ModDetectDevices();
  ModSetVolumes(175, 175, 175, 175);
  ASSERT_EQ(Play("DEMO.MOD"), kModPlaying);
  machine_->Run([] { pc::DelayMs(2000); });
  const auto& a = machine_->audio();
  int differ = 0, fine = 0;
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
    differ += a[i] != a[i + 1];
    fine += a[i] % 256 != 0;
  }
  EXPECT_GT(differ, 1000) << "the channels are panned";
  EXPECT_GT(fine, 1000) << "not 8-bit samples";
}

// Every real-world file gives a defined result, and what plays renders.
TEST_F(ModPlayerTest, CorpusFilesPlayOrAreRefused) {
  const std::filesystem::path mods = QB_CORPUS_DIR "/mod";
  if (!std::filesystem::exists(mods)) GTEST_SKIP() << "no corpus";
  UseFolder(mods);
  pc::dos::SearchRec rec;
  int files = 0, played = 0, audible = 0;
  for (pc::dos::Error r = pc::dos::FindFirst("*.*", 0, rec); r == pc::dos::Error::kNone;
       r = pc::dos::FindNext(rec)) {
    ++files;
    ModDetectDevices();
    ModSetVolumes(175, 175, 175, 175);
    const std::size_t from = machine_->audio().size();
    const ModResult result = Play(rec.name);
    ASSERT_TRUE(result == kModPlaying || result == kModNotAMod) << rec.name;
    if (result == kModPlaying) {
      ++played;
      machine_->Run([] { pc::DelayMs(1500); });
      audible += Rms(machine_->audio(), from, machine_->audio().size()) > 100;
    }
    ModStop();
  }
  EXPECT_EQ(files, 10);
  EXPECT_GE(played, 6);
  EXPECT_GE(audible, 5);  // one module has only empty samples
}

}  // namespace
}  // namespace sound
