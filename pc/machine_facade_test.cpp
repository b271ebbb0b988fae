// The frontends' view of the machine: runs, snapshots and the cursor as the
// screen shows it.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/sound/soundblaster.h"
#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "pc/video/video.h"

namespace {

struct IdleHost : pc::Host {
  void Sync(pc::Micros) override {}
};

void SetCrtcWord(std::uint8_t index, unsigned value) {
  pc::Out(0x3D4, index);
  pc::Out(0x3D5, static_cast<std::uint8_t>(value >> 8));
  pc::Out(0x3D4, static_cast<std::uint8_t>(index + 1));
  pc::Out(0x3D5, static_cast<std::uint8_t>(value));
}

// Row and column count on the screen that starts at the display start; a
// cursor cell scrolled off it is reported where it is in text memory.
TEST(MachineState, CursorRelativeToTheDisplayStart) {
  struct Case {
    unsigned start, cell;
    bool on_screen;
    int row, col;  // on the screen, or in text memory when off it
  };
  const Case cases[] = {
      {0, 0, true, 1, 1},          {0, 24 * 80 + 79, true, 25, 80},
      {24 * 80, 0, false, 1, 1},  // a page down in a long file
      {80, 25 * 80, true, 25, 1},  {80, 26 * 80 + 5, false, 27, 6},
      {16384 - 80, 3, true, 2, 4},  // the display wraps at the end of text memory
  };
  pc::Machine m{pc::Config{}};
  for (const Case& c : cases) {
    SetCrtcWord(0x0C, c.start);
    SetCrtcWord(0x0E, c.cell);
    const pc::ScreenCursor k = m.State().cursor;
    SCOPED_TRACE(testing::Message() << "start " << c.start << " cell " << c.cell);
    EXPECT_EQ(k.on_screen, c.on_screen);
    EXPECT_EQ(k.visible, c.on_screen);  // the default underline shape shows
    EXPECT_EQ(c.on_screen ? k.row : k.memory_row, c.row);
    EXPECT_EQ(c.on_screen ? k.col : k.memory_col, c.col);
  }
}

TEST(Machine, RunReportsTheExitAndKeepsTheFinalScreen) {
  pc::Machine m{pc::Config{}};
  IdleHost host;
  EXPECT_FALSE(m.State().exited);
  const pc::RunResult r = m.Run(
      [] {
        pc::DelayMs(100);
        pc::video::TextMemory()[0] = 'Q';
        pc::Exit(3);
      },
      host);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 3);
  const pc::MachineState s = m.State();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.exit_status, 3);
  EXPECT_EQ(s.time, 100000u);
  // The write after the last retrace is on the picture once the program ended.
  EXPECT_EQ(m.LatestFrame().memory[0], 'Q');
}

TEST(Machine, HostStopEndsTheRunWithoutAnExit) {
  struct StoppingHost : pc::Host {
    void Sync(pc::Micros now) override {
      if (now >= 50000) throw pc::HostStop{75};
    }
  } host;
  pc::Machine m{pc::Config{}};
  const pc::RunResult r = m.Run([] { pc::DelayMs(1000); }, host);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.status, 75);
  EXPECT_FALSE(m.State().exited);
}

}  // namespace

namespace {

// Whatever a program left behind, a reset gives the power-on machine again
// (tests and repeated runs rely on it).
TEST(Machine, ResetReturnsEveryDeviceToPowerOn) {
  pc::Config config;
  pc::Machine m{config};
  IdleHost host;
  m.Run(
      [] {
        pc::kbd::Push({'a', 30});
        pc::speaker::Tone(440);
        pc::Out(pc::sb::kBase + 0xC, 0xD1);  // Sound Blaster speaker on
        pc::Out(0x388, 0x20);
        pc::Out(0x389, 0x01);
        pc::video::SetMode(pc::video::kModeMcga);
        pc::Out(pc::video::kDacWriteIndex, 0);
        pc::Out(pc::video::kDacData, 63);
        pc::Out(pc::video::kCrtcIndex, 0x0C);
        pc::Out(pc::video::kAttributePort, 0x10);  // flip-flop now expects data
        pc::SetTickHandler([] {});
        pc::DelayMs(500);
      },
      host);
  const pc::MachineState before = m.State();
  m.Reset();
  const pc::MachineState s = m.State();
  EXPECT_EQ(s.time, 0u);
  EXPECT_FALSE(s.exited);
  EXPECT_EQ(s.mode, pc::video::kModeText);
  EXPECT_EQ(s.opl_writes, 0u);
  EXPECT_NE(before.opl_writes, 0u);
  EXPECT_EQ(s.dac[0][0], 0);
  EXPECT_EQ(s.attribute_palette[6], 20);
  EXPECT_EQ(pc::kbd::Count(), 0);
  EXPECT_TRUE(pc::speaker::Changes().empty());
  EXPECT_EQ(pc::speaker::Frequency(), 0u);
  EXPECT_FALSE(pc::sb::SpeakerOn());
  EXPECT_EQ(pc::GetTickHandler(), nullptr);
  EXPECT_EQ(pc::In(pc::video::kCrtcIndex), 0);
  // The attribute flip-flop is back at "index": this write selects palette entry 1.
  pc::Out(pc::video::kAttributePort, 0x01);
  pc::Out(pc::video::kAttributePort, 0x3F);
  EXPECT_EQ(m.State().attribute_palette[1], 0x3F);
  EXPECT_EQ(m.LatestFrame().number, 0u);
}

}  // namespace
