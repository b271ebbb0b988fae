// Timing of the virtual PC: retrace edges, frames, ticks, block-copy cost,
// and the DAC and CRT controller as guest code sees them through ports.
#include <gtest/gtest.h>

#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "pc/video/fonts.h"
#include "pc/video/video.h"

namespace {

TEST(Clock, FramesAndTicksAreExactRates) {
  EXPECT_EQ(pc::FrameStart(70), 1000000u);
  EXPECT_EQ(pc::FrameAt(pc::FrameStart(123)), 123u);
  EXPECT_EQ(pc::FrameAt(pc::FrameStart(123) - 1), 122u);
  // 18.2065 ticks per second: tick 182065 falls at 10000 s within a tick.
  EXPECT_NEAR(static_cast<double>(pc::TickTime(18206)), 999.98e6, 0.06e6);
}

// A wait for the start of the retrace ends exactly there; the retrace lasts 64 us.
TEST(Retrace, PollingStatusPortWaitsForEdges) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::DelayMs(5);
    while (pc::In(0x3DA) & 8) {
    }
    while (!(pc::In(0x3DA) & 8)) {
    }
    EXPECT_EQ(pc::Now(), pc::FrameStart(1));
    while (pc::In(0x3DA) & 8) {
    }
    EXPECT_EQ(pc::Now(), pc::FrameStart(1) + pc::kRetraceLength);
    // One read at a new time does not wait, nor do reads that only reset
    // the attribute flip-flop between palette writes.
    pc::DelayMs(1);
    pc::Micros t = pc::Now();
    EXPECT_EQ(pc::In(0x3DA) & 8, 0);
    for (std::uint8_t i = 0; i < 16; ++i) {
      pc::Out(0x3C0, i);
      pc::Out(0x3C0, i);
      pc::In(0x3DA);
    }
    EXPECT_EQ(pc::Now(), t);
    EXPECT_EQ(pc::video::AttributePalette()[15], 15);
  });
}

// An idle key poll stops where the retrace begins, so a loop of "poll the
// keyboard, wait for the retrace" steps once per frame.
TEST(Retrace, IdlePollStopsAtTheStartOfTheRetrace) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    for (std::uint64_t n = 1; n <= 5; ++n) {
      pc::IdleToNextEvent();
      while (!(pc::In(0x3DA) & 8)) {
      }
      while (pc::In(0x3DA) & 8) {
      }
      EXPECT_EQ(pc::Now(), pc::FrameStart(n) + pc::kRetraceLength);
    }
  });
}

TEST(Frames, OnePerRetraceAndTicksCallTheHandler) {
  static int ticks = 0;
  ticks = 0;
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::SetTickHandler([] { ++ticks; });
    pc::DelayMs(1000);
  });
  EXPECT_EQ(m.frames(), 70u);  // frames 0..69 end within the first second
  EXPECT_EQ(ticks, 18);
}

TEST(Video, BlockCopiesCostOneMicrosecondPerWord) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    std::uint8_t row[160] = {};
    pc::Micros t = pc::Now();
    pc::video::CopyToText(0, row, sizeof row);
    EXPECT_EQ(pc::Now() - t, 80u);
  });
}

TEST(Video, ModeSetClearsTextMemoryAndResetsScroll) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::video::TextMemory()[32766] = 'x';
    pc::OutW(0x3D4, 0x500C);  // start address high
    pc::OutW(0x3D4, 0x0508);  // preset row scan
    pc::video::SetMode(3);
    EXPECT_EQ(pc::video::TextMemory()[32766], ' ');
    EXPECT_EQ(pc::video::TextMemory()[32767], 0x07);
    EXPECT_EQ(pc::video::CrtcState().start_address, 0);
    EXPECT_EQ(pc::video::CrtcState().preset_row_scan, 0);
  });
}

TEST(Video, DacPortsAutoIncrementAcrossEntries) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::Out(0x3C8, 10);
    for (int v : {1, 2, 3, 4, 5, 6}) pc::Out(0x3C9, static_cast<std::uint8_t>(v | 0xC0));
    EXPECT_EQ(pc::video::Dac()[10][2], 3);  // values keep 6 bits
    EXPECT_EQ(pc::video::Dac()[11][0], 4);
    pc::Out(0x3C7, 11);
    EXPECT_EQ(pc::In(0x3C9), 4);
    EXPECT_EQ(pc::In(0x3C9), 5);
    EXPECT_EQ(pc::In(0x3C9), 6);
    EXPECT_EQ(pc::In(0x3C9), 42);  // entry 12, red of the default EGA colour 001100b
  });
}

TEST(Video, TextRenderingUsesTheNinthColumnRuleAndBlink) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    std::uint8_t* t = pc::video::TextMemory();
    t[0] = 0xC4, t[1] = 0x0F;  // horizontal line: continues into column 9
    t[2] = '-', t[3] = 0x0F;   // not a line-graphics character
    t[4] = 0xDB, t[5] = 0x8E;  // blinking full block
    pc::video::Frame f;
    pc::video::Image img;
    auto px = [&](int x, int y) { return img.rgb[(static_cast<std::size_t>(y) * 720 + x) * 3]; };
    int y = 0;  // a scan line where the line character reaches its eighth column
    while (y < 16 && !(pc::fonts::k8x16[0xC4 * 16 + y] & 1)) ++y;
    ASSERT_LT(y, 16);
    pc::video::CaptureFrame(f, 0);
    pc::video::RenderFrame(f, img);
    ASSERT_EQ(img.width, 720);
    EXPECT_EQ(px(8, y), 255);    // 0xC4's ninth column
    EXPECT_EQ(px(9 + 8, y), 0);  // '-' leaves it blank
    EXPECT_EQ(px(18 + 3, 4), 255);
    pc::video::CaptureFrame(f, 16);  // blink phase off
    pc::video::RenderFrame(f, img);
    EXPECT_EQ(px(18 + 3, 4), 0);
  });
}

// A tone switched on and straight off again still clicks: one period sounds.
TEST(Speaker, ZeroLengthToneGivesOnePeriodClick) {
  pc::test_support::ScriptedHost m;
  m.KeepAudio(true);
  m.Run([] {
    pc::DelayMs(10);
    pc::speaker::Tone(1100);
    pc::speaker::Off();
    pc::DelayMs(10);
  });
  int loud = 0;
  for (std::size_t i = 0; i < m.audio().size(); i += 2) loud += m.audio()[i] != 0;
  EXPECT_NEAR(loud, 44100 / 1100, 1);
  ASSERT_EQ(pc::speaker::Changes().size(), 2u);
  EXPECT_EQ(pc::speaker::Changes()[0].hz, 1100u);
  EXPECT_EQ(pc::speaker::Changes()[0].time, 10000u);
  EXPECT_EQ(pc::speaker::Changes()[1].hz, 0u);
}

}  // namespace
