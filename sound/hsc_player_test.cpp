#include "sound/hsc_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "sound/hsc.h"
#include "sound/hsc_test_support.h"

namespace sound {
namespace {

using hsc::kInstrumentChange;
using hsc::kKeyOff;
using sound::test_support::TestModule;

// Stands in for the chip: records every register write.
std::vector<std::pair<int, int>> writes;
std::uint8_t address = 0;
void ChipOut(std::uint16_t port, std::uint8_t value) {
  if (port == 0x388)
    address = value;
  else
    writes.emplace_back(address, value);
}
std::uint8_t ChipIn(std::uint16_t) { return 0; }

void OtherTickHandler() {}

class HscPlayer : public ::testing::Test {
 protected:
  HscPlayer() : machine_(600000) {
    pc::RegisterPorts(0x388, 0x389, ChipIn, ChipOut);
    pc::SetTickHandler(OtherTickHandler);
    writes.clear();
  }
  ~HscPlayer() override { ResetHsc(); }

  // Key-on writes to channel c's register B0 since the last call.
  int NotesStarted(int c = 0) {
    int n = 0;
    for (auto [reg, value] : writes) n += reg == 0xB0 + c && (value & 0x20);
    writes.clear();
    return n;
  }
  // The value last written to a register, -1 when none.
  static int Last(int reg) {
    for (auto w = writes.rbegin(); w != writes.rend(); ++w)
      if (w->first == reg) return w->second;
    return -1;
  }
  // One timer tick, then a poll: exactly one processed tick.
  static void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      pc::GetTickHandler()();
      HscPoll();
    }
  }

  pc::test_support::ScriptedHost machine_;
};

// A note on channel 0 in every row of pattern 0, speed 1 from row 0 on.
TestModule EveryRow() {
  TestModule m(1);
  m.Orders({0, 0xFF});
  for (int row = 0; row < 64; ++row) m.Event(0, row, 0, 49);
  m.Event(0, 0, 1, 0, 0xF0);
  return m;
}

TEST_F(HscPlayer, ProcessesAtMostOneTickPerPendingFlag) {
  const TestModule m = EveryRow();
  struct Case {
    const char* what;
    unsigned poll_every_ms;
    unsigned run_ms;
    int rows;
  };
  // Ticks fire at 18.2 Hz; a tick passes every 54.9 ms.
  const Case cases[] = {
      {"polling every millisecond keeps the tempo", 1, 1000, 18},
      {"polling every 10 ms keeps the tempo", 10, 1000, 18},
      {"a slow loop slows the music", 200, 1000, 5},
      {"no poll for 10 s, then one: one tick", 10000, 10000, 1},
  };
  for (const Case& c : cases) {
    machine_.Run([&] {
      HscPlayModule(m.View());
      NotesStarted();
      const pc::Micros end = pc::Now() + c.run_ms * 1000ull;
      while (pc::Now() < end) {
        pc::RunUntil(pc::Now() + c.poll_every_ms * 1000ull);
        HscPoll();
      }
    });
    EXPECT_EQ(NotesStarted(), c.rows) << c.what;
  }
}

TEST_F(HscPlayer, PollingWithoutATickOrWhileIdleTouchesNothing) {
  HscPlayModule(EveryRow().View());
  writes.clear();
  for (int i = 0; i < 100; ++i) HscPoll();
  EXPECT_TRUE(writes.empty());
  HscStop();
  pc::GetTickHandler()();  // the previous handler is back
  writes.clear();
  HscPoll();
  EXPECT_TRUE(writes.empty());
}

TEST_F(HscPlayer, SpeedCommandSetsTicksPerRow) {
  struct Case {
    int effect;
    int ticks_per_row;
  };
  for (const Case c : {Case{0x00, 2}, Case{0xF0, 1}, Case{0xF3, 4}, Case{0xFF, 16}}) {
    TestModule m(1);
    m.Orders({0, 0xFF});
    for (int row = 0; row < 64; ++row) m.Event(0, row, 0, 49);
    m.Event(0, 0, 1, 0, c.effect);
    HscPlayModule(m.View());
    writes.clear();
    Tick();  // row 0
    EXPECT_EQ(NotesStarted(), 1);
    Tick(c.ticks_per_row - 1);
    EXPECT_EQ(NotesStarted(), 0) << std::hex << c.effect;
    Tick();
    EXPECT_EQ(NotesStarted(), 1) << std::hex << c.effect;
  }
}

TEST_F(HscPlayer, OrderListBreaksAndJumpsChooseTheNextRow) {
  // Pattern p marks its start with a note on channel p in row 0; rows play
  // one per tick. A case may put a pattern break on row 5 of pattern 0.
  using Start = std::pair<int, int>;  // (pattern, tick)
  struct Case {
    const char* what;
    std::vector<int> orders;
    bool break_in_0;
    std::vector<Start> starts;
  };
  const Case cases[] = {
      {"end mark repeats the tune", {0, 1, 0xFF}, false, {{0, 0}, {1, 64}, {0, 128}, {1, 192}}},
      {"break ends the pattern after its row",
       {0, 1, 0xFF},
       true,
       {{0, 0}, {1, 6}, {0, 70}, {1, 76}}},
      {"break then a jump entry", {0, 0x82, 2, 0xFF}, true, {{0, 0}, {2, 6}, {0, 70}, {2, 76}}},
      {"jump to 49 or more restarts",
       {1, 2, 0x80 + 60},
       false,
       {{1, 0}, {2, 64}, {1, 128}, {2, 192}}},
  };
  for (const Case& c : cases) {
    TestModule m(3);
    int pos = 0;
    for (int e : c.orders) m.bytes[hsc::kOrderOffset + pos++] = static_cast<std::uint8_t>(e);
    for (int p = 0; p < 3; ++p) m.Event(p, 0, p, 49).Event(p, 0, 8, 0, 0xF0);
    if (c.break_in_0) m.Event(0, 5, 7, 0, hsc::kPatternBreak);
    HscPlayModule(m.View());
    std::vector<Start> heard;
    for (int tick = 0; tick < 1000 && heard.size() < c.starts.size(); ++tick) {
      writes.clear();
      Tick();
      for (auto [reg, value] : writes)
        if (reg >= 0xB0 && reg <= 0xB2 && (value & 0x20)) heard.emplace_back(reg - 0xB0, tick);
    }
    EXPECT_EQ(heard, c.starts) << c.what;
  }
}

TEST_F(HscPlayer, InstrumentChangeCutsTheNoteOnlyForAnotherInstrument) {
  TestModule m(1);
  m.Orders({0, 0xFF}).Instrument(5,
                                 {0x21, 0x21, 0x10, 0x10, 0xF0, 0xF0, 0x00, 0x00, 0x01, 0, 0, 0});
  m.Event(0, 0, 0, 0, 0xF0).Event(0, 0, 2, 49);
  m.Event(0, 1, 2, kInstrumentChange, 2);     // the channel's own instrument
  m.Event(0, 2, 2, kInstrumentChange, 0x85);  // bit 7 is ignored: instrument 5
  HscPlayModule(m.View());
  Tick();
  ASSERT_EQ(Last(0xB2) & 0x20, 0x20);
  writes.clear();
  Tick();
  EXPECT_TRUE(writes.empty());
  Tick();
  EXPECT_EQ(Last(0xB2) & 0x20, 0);     // key off
  EXPECT_EQ(Last(0x20 + 0x05), 0x21);  // carrier of channel 2 from instrument 5
  EXPECT_EQ(Last(0xC2), 0x01);
}

TEST_F(HscPlayer, LevelsKeepTheirKeyScaleCodingSwapped) {
  TestModule m(1);
  // Stored key-scale 1 is the chip's 3 and the other way round.
  m.Orders({0, 0xFF}).Instrument(0, {0, 0, 0x40 | 5, 0xC0 | 9, 0, 0, 0, 0, 0, 0, 0, 0});
  m.Instrument(1, {0, 0, 0x80 | 1, 0x00 | 2, 0, 0, 0, 0, 0, 0, 0, 0});
  HscPlayModule(m.View());
  EXPECT_EQ(Last(0x43), 0xC0 | 5);
  EXPECT_EQ(Last(0x40), 0x40 | 9);
  EXPECT_EQ(Last(0x44), 0x80 | 1);
  EXPECT_EQ(Last(0x41), 0x00 | 2);
}

TEST_F(HscPlayer, LevelAndSlideCommandsActOnTheirRow) {
  // Channel 0 plays A-4 (F-number 580 = 244h) with a level of 10 on both
  // operators, FM or additive; row 1 carries the command.
  struct Case {
    int effect;
    bool additive;
    int carrier, modulator, fnum_low;
  };
  const Case cases[] = {
      {0xA5, false, 20, 10, 0x44}, {0xB5, false, 10, 20, 0x44}, {0xC5, false, 20, 10, 0x44},
      {0xC5, true, 20, 20, 0x44},  {0xC0, true, 0, 0, 0x44},    {0x10, false, 10, 10, 0x45},
      {0x1F, false, 10, 10, 0x54}, {0x2F, false, 10, 10, 0x34}, {0x99, false, 10, 10, 0x44},
  };
  for (const Case& c : cases) {
    TestModule m(1);
    m.Orders({0, 0xFF}).Instrument(0, {0, 0, 10, 10, 0, 0, 0, 0, c.additive ? 1 : 0, 0, 0, 0});
    m.Event(0, 0, 0, 1 + 4 * 12 + 9, 0xF0).Event(0, 1, 0, 0, c.effect);
    HscPlayModule(m.View());
    Tick(2);
    EXPECT_EQ(Last(0x43), c.carrier) << std::hex << c.effect;
    EXPECT_EQ(Last(0x40), c.modulator) << std::hex << c.effect;
    EXPECT_EQ(Last(0xA0), c.fnum_low) << std::hex << c.effect;
  }
  // Slides wrap within the low byte.
  TestModule m(1);
  m.Orders({0, 0xFF}).Event(0, 0, 0, 1 + 4 * 12 + 9, 0xF0);
  for (int row = 1; row < 12; ++row) m.Event(0, row, 0, 0, 0x1F);
  HscPlayModule(m.View());
  Tick(12);
  EXPECT_EQ(Last(0xA0), (0x44 + 11 * 16) & 0xFF);
  EXPECT_EQ(Last(0xB0) & 0x03, 0x02);
}

TEST_F(HscPlayer, FadeOutStepsOncePerProcessedTickDownToSilence) {
  HscSetPolled(true);
  HscPlay(BuiltInTune);
  Tick(10);
  const int start = Last(0x43) & 0x3F;  // channel 0's carrier (bass, FM)
  HscFadeOut();
  for (int k = 1; k <= 70; ++k) {
    Tick();
    ASSERT_EQ(Last(0x43) & 0x3F, std::min(63, start + k)) << "tick " << k;
  }
  // Every audible operator is at the quietest level: carriers, and the
  // modulators of additive voices (the pads on channels 2 to 4).
  for (int reg : {0x43, 0x44, 0x45, 0x4B, 0x4C, 0x4D, 0x53, 0x54, 0x55, 0x42, 0x48, 0x49})
    EXPECT_EQ(Last(reg) & 0x3F, 63) << std::hex << reg;
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Last(0xB0 + c) & 0x20, 0) << "channel " << c;
  writes.clear();
  Tick(400);  // the music goes on without starting notes
  for (int c = 0; c < 9; ++c) EXPECT_EQ(NotesStarted(c), 0) << "channel " << c;
}

TEST_F(HscPlayer, StopSilencesTheChipAndRestoresTheTickVector) {
  HscPlay(BuiltInTune);
  HscPlay(BuiltInTune);  // stops the first one: the vector saved is still ours
  Tick(200);
  writes.clear();
  HscStop();
  EXPECT_EQ(pc::GetTickHandler(), &OtherTickHandler);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Last(0xB0 + c) & 0x20, 0) << "channel " << c;
  writes.clear();
  HscStop();
  Tick(5);
  EXPECT_TRUE(writes.empty());
}

}  // namespace
}  // namespace sound

namespace sound {
namespace {

// Level of what changes: the chip leaves a few units of DC when silent.
double AcRmsDb(const std::vector<std::int16_t>& pcm, double from_s, double to_s) {
  const std::size_t a = static_cast<std::size_t>(from_s * 44100) * 2;
  const std::size_t b = std::min(pcm.size(), static_cast<std::size_t>(to_s * 44100) * 2);
  double mean = 0, sum = 0;
  for (std::size_t i = a; i < b; ++i) mean += pcm[i];
  mean /= double(b - a);
  for (std::size_t i = a; i < b; ++i) sum += (pcm[i] - mean) * (pcm[i] - mean);
  return 10 * std::log10(sum / double(b - a) / (32768.0 * 32768.0) + 1e-30);
}

TEST(HscOnTheChip, TheTuneIsHeardUntilTheFadeEndsInSilence) {
  pc::test_support::ScriptedHost machine;
  machine.KeepAudio(true);
  machine.Run([] {
    HscSetPolled(true);
    HscPlay(BuiltInTune);
    auto play_until = [](double s) {
      while (static_cast<double>(pc::Now()) < s * 1e6) {
        pc::RunUntil(pc::Now() + 5000);
        HscPoll();
      }
    };
    play_until(3);
    HscFadeOut();  // 63 processed ticks: about 3.5 s
    play_until(8);
    HscStop();
    play_until(9);
  });
  const auto& pcm = machine.audio();
  EXPECT_GT(AcRmsDb(pcm, 0.5, 3), -32);
  EXPECT_LT(AcRmsDb(pcm, 3.5, 4), AcRmsDb(pcm, 2.5, 3) - 3);
  EXPECT_LT(AcRmsDb(pcm, 7, 8), -70);
  EXPECT_LT(AcRmsDb(pcm, 8.5, 9), -120);
}

}  // namespace
}  // namespace sound
