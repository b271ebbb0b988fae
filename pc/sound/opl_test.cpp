/*
 * Drives the emulated OPL2 as a program would, through ports 388h and 389h, while RunUntil moves
 * virtual time forward. The timer tests read the status flags around an expected expiry; the sound
 * tests examine the PCM the machine kept, after Run returns. The configuration outlives a single
 * machine, so tests that change it put it back.
 */
#include "pc/sound/opl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "pc/config.h"
#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/sound/mixer.h"
#include "pc/timer.h"

namespace pc {
namespace {

void Write(std::uint8_t reg, std::uint8_t value) {
  Out(0x388, reg);
  Out(0x389, value);
}
// Keeps the three flag bits: 80h for either timer, 40h for timer 1 and 20h for timer 2. The
// constant low bits are dropped.
std::uint8_t Flags() { return In(0x388) & 0xE0; }

TEST(Opl, TimersSetTheirFlagsWhenTheyRunOut) {
  struct Case {
    const char* what;
    std::uint8_t t1, t2, control;
    Micros quiet_until;  // flags still clear just before this
    std::uint8_t flags;  // and these from then on
  };
  // Timer 1 counts 256 - t1 steps of 80 us and timer 2 counts 256 - t2 steps of 320 us, so F6h
  // gives 10 * 320 = 3200. In the control byte bits 0 and 1 start the timers, 40h and 20h mask
  // them, and 80h resets the flags. FCh and FFh make both expire at 320 us.
  const Case cases[] = {
      {"timer 1, one step", 0xFF, 0, 0x01, 80, 0xC0},
      {"timer 1, full count", 0x00, 0, 0x01, 256 * 80, 0xC0},
      {"timer 2, one step", 0, 0xFF, 0x02, 320, 0xA0},
      {"timer 2, ten steps", 0, 0xF6, 0x02, 3200, 0xA0},
      {"both at once", 0xFC, 0xFF, 0x03, 320, 0xE0},
      {"timer 1 masked", 0xFF, 0, 0x41, 100000, 0x00},
      {"timer 2 masked, timer 1 runs", 0xF0, 0xFF, 0x23, 16 * 80, 0xC0},
      {"IRQ reset ignores the start bits", 0xFF, 0xFF, 0x83, 100000, 0x00},
  };
  for (const Case& c : cases) {
    test_support::ScriptedHost machine;
    machine.Run([&] {
      Write(2, c.t1);
      Write(3, c.t2);
      Write(4, c.control);
      const Micros start = Now();
      RunUntil(start + c.quiet_until - 1);
      EXPECT_EQ(Flags(), 0) << c.what;
      RunUntil(start + c.quiet_until);
      EXPECT_EQ(Flags(), c.flags) << c.what;
    });
  }
}

TEST(Opl, ResetClearsTheFlagsAndARunningTimerRaisesThemAgain) {
  test_support::ScriptedHost machine;
  machine.Run([] {
    Write(2, 0xFE);  // 160 us
    Write(4, 0x21);
    RunUntil(Now() + 200);
    ASSERT_EQ(Flags(), 0xC0);
    // The reset clears the flags but leaves timer 1 running, since the start bits are ignored in
    // the same write.
    Write(4, 0x80);
    EXPECT_EQ(Flags(), 0);
    RunUntil(Now() + 130);  // the second overflow is 320 us after the start
    EXPECT_EQ(Flags(), 0xC0);
    Write(4, 0x80);
    Write(4, 0x60);  // stopped: stays clear
    RunUntil(Now() + 10000);
    EXPECT_EQ(Flags(), 0);
  });
}

TEST(Opl, StatusHasTheOpl2sLowBitsAndNoCardReadsFF) {
  {
    test_support::ScriptedHost machine;
    EXPECT_EQ(In(0x388), 0x06);
  }
  config().adlib = false;
  test_support::ScriptedHost machine;
  EXPECT_EQ(In(0x388), 0xFF);
  Write(4, 0x21);
  EXPECT_EQ(opl::WriteCount(), 0u);
  config().adlib = true;
}

TEST(Opl, LogStampsEachValueWithItsVirtualTime) {
  struct Recorder : OplLog {
    std::vector<std::tuple<Micros, int, int>> writes;
    void Write(Micros t, std::uint8_t reg, std::uint8_t value) override {
      writes.emplace_back(t, reg, value);
    }
  } log;
  config().opl_log = &log;
  {
    test_support::ScriptedHost machine;
    machine.Run([] {
      Write(0x01, 0x20);
      RunUntil(1234567);
      Out(0x388, 0xB0);
      RunUntil(1234600);
      Out(0x389, 0x31);
    });
    // Values are counted, not port accesses: four Outs make two writes.
    EXPECT_EQ(opl::WriteCount(), 2u);
  }
  // The recorder is a local, so the pointer must be cleared before the reset and before the
  // recorder is destroyed.
  config().opl_log = nullptr;
  ResetMachine();
  // The value's time, not the register number's.
  const std::vector<std::tuple<Micros, int, int>> expected = {{0, 0x01, 0x20},
                                                              {1234600, 0xB0, 0x31}};
  EXPECT_EQ(log.writes, expected);
}

TEST(Opl, ANoteSoundsFromTheSampleOfItsKeyOn) {
  test_support::ScriptedHost machine;
  machine.KeepAudio(true);
  machine.Run([] {
    // Channel 0: a sustained sine on the carrier, the modulator silent.
    for (auto [reg, value] : {std::pair{0x20, 0x21},
                              {0x23, 0x21},
                              {0x40, 0x3F},
                              {0x43, 0x00},
                              {0x60, 0xF0},
                              {0x63, 0xF0},
                              {0x80, 0x0F},
                              {0x83, 0x0F},
                              {0xA0, 0x44}})
      Write(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    RunUntil(100000);
    // With 44h in A0h this is frequency number 244h in block 4, about 440 Hz, so a cycle lasts
    // about 100 frames.
    Write(0xB0, 0x32);
    RunUntil(200000);
    Write(0xB0, 0x12);  // key off: fast release
    RunUntil(300000);
  });
  const auto& pcm = machine.audio();
  // 300 ms at 44100 Hz is 13230 frames of two samples.
  ASSERT_EQ(pcm.size(), 2u * 13230);
  // Takes frame numbers, the end excluded, and looks at both channels.
  auto peak = [&](std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i) p = std::max(p, std::abs(int{pcm[i]}));
    return p;
  };
  const std::size_t key_on = audio::FrameOf(100000);  // 4410
  EXPECT_EQ(peak(0, key_on), 0);
  // 30 frames are under a third of a cycle but reach past the sine's first crest, so a late start
  // would show.
  EXPECT_GT(peak(key_on, key_on + 30), 500);
  EXPECT_GT(peak(key_on + 2000, key_on + 4000), 2000);
  // The limit is not zero because a released operator may still leave a few LSB.
  EXPECT_LT(peak(13230 - 2000, 13230), 50);
}

// Nobody listens (a script without --audio-out): nothing is synthesised, but
// the registers, timers and status answer exactly as before.
TEST(Opl, ANoteNobodyHearsIsNotSynthesisedButTheTimersRun) {
  struct Deaf : test_support::ScriptedHost {
    bool HearsAudio() const override { return false; }
  } machine;
  machine.KeepAudio(true);
  machine.Run([] {
    for (auto [reg, value] : {std::pair{0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0xA0, 0x44}})
      Write(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    Write(0xB0, 0x32);
    Write(2, 0xFF);
    Write(4, 0x01);
    // FFh is one step of 80 us: after 79 the flag is still clear, and one more sets it.
    RunUntil(Now() + 79);
    EXPECT_EQ(Flags(), 0);
    RunUntil(Now() + 1);
    EXPECT_EQ(Flags(), 0xC0);
    RunUntil(100000);
  });
  // Four setup values, the key-on and two timer registers.
  EXPECT_EQ(opl::WriteCount(), 7u);
  const auto& pcm = machine.audio();
  // Frames still arrive for the full 100 ms, filled with zeros.
  ASSERT_EQ(pcm.size(), 2u * 4410);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace pc
