#include "sound/mod_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "pc/config.h"
#include "pc/sound/mixer.h"
#include "pc/sound/soundblaster.h"
#include "pc/timer.h"
#include "pc/video/video.h"
#include "sound/hsc.h"
#include "sound/mod_player.h"
#include "sound/mod_test_support.h"
#include "sound/tracker_test_support.h"

namespace sound {
namespace {

using test_support::Module;
using test_support::Rms;

constexpr pc::kbd::Key kEsc{27, 1}, kF1{0, 59}, kUp{0, 72}, kA{'a', 30}, kEnter{13, 28},
    kExtended27{0, 27};

std::string Row(int row) {
  const std::uint8_t* t = pc::video::TextMemory() + (row - 1) * 160;
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(t[2 * c]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
int Attr(int row, int col) { return pc::video::TextMemory()[(row - 1) * 160 + (col - 1) * 2 + 1]; }

// What row 2 and the player show at chosen virtual times during a run.
struct Probe {
  double at_ms;
  std::string row2;
  int device = -2;
};
std::vector<Probe> probes;
std::size_t next_probe = 0;
pc::Micros TakeProbe(pc::Micros) {
  probes[next_probe].row2 = Row(2);
  probes[next_probe].device = ModPlayingDevice();
  return ++next_probe < probes.size() ? static_cast<pc::Micros>(probes[next_probe].at_ms * 1000)
                                      : 0;
}
void StartProbes(std::vector<double> at_ms) {
  probes.clear();
  for (double t : at_ms) probes.push_back({t, {}});
  next_probe = 0;
  pc::ScheduleDevice(TakeProbe, static_cast<pc::Micros>(probes[0].at_ms * 1000));
}

class ModScreenTest : public test_support::ModMachineTest {
 protected:
  // Runs the MOD screen on `name`; returns the virtual time it returned at.
  double Screen(const std::string& name) {
    double returned = -1;
    EXPECT_EQ(machine_->Run([&] {
      console::Init();
      PlayModFile(name);
      returned = static_cast<double>(pc::Now()) / 1000.0;
      pc::DelayMs(100);
    }),
              0);
    return returned;
  }
  std::size_t Sample(double ms) const {
    return 2 * pc::audio::FrameOf(static_cast<pc::Micros>(ms * 1000));
  }
  double RmsBetween(double from_ms, double to_ms) const {
    return Rms(machine_->audio(), Sample(from_ms), Sample(to_ms));
  }
};

// The fade-in and fade-out take 175 steps of 8 ms: 1.4 s each.
TEST_F(ModScreenTest, PlaysWithFadesUntilEsc) {
  Put("DEMO.MOD", test_support::DemoModule());
  machine_->Key(4000, kEsc);
  StartProbes({1000, 3000});
  const double returned = Screen("DEMO.MOD");
  EXPECT_NEAR(returned, 4000 + 1400, 20);
  EXPECT_EQ(Row(1), "mod time :>");
  EXPECT_EQ(Attr(1, 1), 0x0F);
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(console::TextAttr(), 7);
  EXPECT_EQ(probes[1].device, kModSoundBlaster);
  EXPECT_EQ(ModPlayingDevice(), -1) << "stopped on the way out";

  const double full = RmsBetween(1600, 3900);
  EXPECT_GT(full, 1500);
  EXPECT_LT(RmsBetween(0, 150), 0.25 * full) << "fading in";
  EXPECT_LT(RmsBetween(returned - 150, returned), 0.25 * full) << "fading out";
  EXPECT_EQ(RmsBetween(returned + 5, returned + 100), 0) << "silent after the screen";
}

TEST_F(ModScreenTest, OnlyEscLeavesAndOnlyAfterTheFadeIn) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, pc::kbd::Key>> keys;
    double returns_ms;
  } cases[] = {
      {"Esc during the fade-in", {{200, kEsc}}, 1400 + 1400},
      {"other keys first",
       {{1500, kF1}, {1600, kUp}, {1700, kA}, {1800, kEnter}, {2000, kEsc}},
       2000 + 1400},
      {"extended key with scan code 27", {{2000, kExtended27}}, 2000 + 1400},
  };
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 16}));
  for (const Case& c : cases) {
    UseFolder(dir_);
    for (auto [at, key] : c.keys) machine_->Key(at, key);
    EXPECT_NEAR(Screen("A.MOD"), c.returns_ms, 20) << c.what;
    EXPECT_EQ(Row(1), "mod time :>") << c.what;
    EXPECT_EQ(Row(2), "") << c.what;
  }
}

TEST_F(ModScreenTest, WithoutACardOnlyTheTitleAndSilence) {
  pc::config().soundblaster = false;
  UseFolder(dir_);
  Put("DEMO.MOD", test_support::DemoModule());
  machine_->Key(3000, kEsc);
  StartProbes({2000});
  Screen("DEMO.MOD");
  EXPECT_EQ(probes[0].device, kModNoSound);
  EXPECT_EQ(Row(1), "mod time :>");
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(Row(r), "") << r;
  EXPECT_EQ(RmsBetween(0, 5000), 0);
}

TEST_F(ModScreenTest, FailureLineComesAfterTheFadeIn) {
  struct Case {
    const char* what;
    test_support::Bytes file;
    std::uint32_t memory;
    const char* line;
  } cases[] = {
      {"truncated samples", test_support::Resized(Module({.sample_bytes = {4000}}), -100),
       ModDefaultFreeMemory(), "Not a mod"},
      {"text file", test_support::Bytes(5000, 'x'), ModDefaultFreeMemory(), "Not a mod"},
      {"too little memory", Module({.sample_bytes = {4000}}), 3000, "Out of memory"},
  };
  for (const Case& c : cases) {
    UseFolder(dir_);
    Put("BAD.MOD", c.file);
    ModSetFreeMemory(c.memory);
    machine_->Key(2000, kEsc);
    StartProbes({1300, 1500});
    EXPECT_NEAR(Screen("BAD.MOD"), 3400, 20) << c.what;
    EXPECT_EQ(probes[0].row2, "") << c.what;
    EXPECT_EQ(probes[1].row2, c.line) << c.what;
    EXPECT_EQ(Attr(2, 1), 0x0F) << c.what;
    EXPECT_EQ(RmsBetween(0, 3500), 0) << c.what;
  }
}

// The tune is not polled on this screen; the notes it was playing are keyed
// off instead of hanging over the module.
TEST_F(ModScreenTest, TheTunesNotesEndWhenTheScreenStarts) {
  Put("BAD.MOD", test_support::Bytes(5000, 'x'));  // no module sound of its own
  machine_->Key(7000, kEsc);
  EXPECT_EQ(machine_->Run([&] {
    console::Init();
    HscSetPolled(true);
    HscPlay(BuiltInTune);
    while (pc::Now() < 3000000) {
      HscPoll();
      pc::DelayMs(1);
    }
    PlayModFile("BAD.MOD");
    HscStop();
  }),
            0);
  EXPECT_GT(RmsBetween(2000, 3000), 300);  // the tune sounded
  // Released operators leave a few LSB of sign bits (below -66 dBFS).
  EXPECT_LT(RmsBetween(5000, 7000), 16);
}

TEST_F(ModScreenTest, ClearsTheCurrentWindowOnly) {
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 16}));
  machine_->Key(1500, kEsc);
  machine_->Run([] {
    console::Init();
    console::Write("keep me");
    console::Window(1, 5, 80, 20);
    PlayModFile("A.MOD");
  });
  EXPECT_EQ(Row(1), "keep me");
  EXPECT_EQ(Row(5), "mod time :>");
}

TEST_F(ModScreenTest, RunStoppedFromOutsideLeavesThePlayerIdle) {
  UseFolder(dir_, 2500);
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 16}));
  StartProbes({2000});
  EXPECT_EQ(machine_->Run([] {
    console::Init();
    PlayModFile("A.MOD");
  }),
            -1);
  EXPECT_EQ(probes[0].device, kModSoundBlaster);
  EXPECT_EQ(ModPlayingDevice(), -1);
}

TEST_F(ModScreenTest, SecondModulePlaysAgain) {
  Put("A.MOD", Module({.sample_bytes = {512}, .note_every = 16}));
  machine_->Key(1500, kEsc).Key(3500, kEsc);
  StartProbes({1000, 4000});
  machine_->Run([] {
    console::Init();
    PlayModFile("A.MOD");
    PlayModFile("A.MOD");
  });
  EXPECT_EQ(probes[0].device, kModSoundBlaster);
  EXPECT_EQ(probes[1].device, kModSoundBlaster);
  EXPECT_EQ(probes[1].row2, "") << "no \"Already playing\"";
}

// Every other tracker format plays on the same screen, with the same fades,
// and leaves on Esc; a damaged one gets the same line as a bad MOD.
TEST_F(ModScreenTest, TrackerModulesPlayLikeMods) {
  struct Case {
    const char* name;
    test_support::Bytes file;
  } cases[] = {
      {"A.S3M", test_support::S3m("s3m")},
      {"A.XM", test_support::Xm("xm")},
      {"A.IT", test_support::It("it")},
      {"a.s3m", test_support::S3m("lower case")},
  };
  for (const Case& c : cases) {
    UseFolder(dir_);
    Put(c.name, c.file);
    machine_->Key(3000, kEsc);
    StartProbes({2000});
    EXPECT_NEAR(Screen(c.name), 3000 + 1400, 20) << c.name;
    EXPECT_EQ(probes[0].device, kModSoundBlaster) << c.name;
    EXPECT_EQ(probes[0].row2, "") << c.name;
    EXPECT_GT(RmsBetween(1500, 2900), 1000) << c.name;
    EXPECT_EQ(RmsBetween(4500, 4600), 0) << c.name << ": silent after the screen";
    EXPECT_EQ(ModPlayingDevice(), -1) << c.name;
  }
}

TEST_F(ModScreenTest, DamagedTrackerModulesAreNotMods) {
  test_support::Bytes no_signature = test_support::S3m("x");
  no_signature[0x2C] = 'X';
  test_support::Bytes cut_header = test_support::Xm("x");
  cut_header.resize(50);
  struct Case {
    const char* name;
    test_support::Bytes file;
  } cases[] = {
      {"BAD.S3M", no_signature},
      {"BAD.XM", cut_header},
      {"BAD.IT", test_support::Bytes(3000, 'x')},
      {"EMPTY.IT", {}},
  };
  for (const Case& c : cases) {
    UseFolder(dir_);
    Put(c.name, c.file);
    machine_->Key(2000, kEsc);
    StartProbes({1500});
    EXPECT_NEAR(Screen(c.name), 3400, 20) << c.name;
    EXPECT_EQ(probes[0].row2, "Not a mod") << c.name;
    EXPECT_EQ(RmsBetween(0, 3500), 0) << c.name;
  }
}

}  // namespace
}  // namespace sound
