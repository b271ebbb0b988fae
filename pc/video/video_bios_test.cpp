// The video BIOS: one teletype in every mode, and the BIOS cursor against
// the display start.
#include <gtest/gtest.h>

#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/sound/speaker.h"
#include "pc/video/video.h"

namespace {

using namespace pc::video;

// Whether the text cell (row, col) of the mode's teletype grid has any ink.
bool CellInked(int mode, int row, int col) {
  const std::uint8_t* v = Vram();
  switch (mode) {
    case kModeText:
      return v[(row * 80 + col) * 2] != ' ';
    case kModeEga:
      for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 14; ++y)
          if (v[p * kPlaneBytes + (row * 14 + y) * 80 + col]) return true;
      return false;
    default: {
      const int width = mode == kModeMcga ? 320 : 640, height = mode == kModeMcga ? 8 : 16;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 8; ++x)
          if (v[(row * height + y) * width + col * 8 + x]) return true;
      return false;
    }
  }
}

// A glyph in the last cell wraps the cursor and scrolls the screen up: the
// glyph ends one row higher, the cursor at the start of the last row.
TEST(Teletype, WrapsAndScrollsOnEveryModesGrid) {
  struct Case {
    int mode, rows, cols;
  };
  const Case cases[] = {
      {kModeText, 25, 80}, {kModeEga, 25, 80}, {kModeMcga, 25, 40}, {kModeVesa101, 30, 80}};
  pc::test_support::ScriptedHost m;
  m.Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mode);
      SetMode(c.mode);
      MoveCursor(c.rows - 1, c.cols - 1);
      Teletype('X', 15);
      int row, col;
      GetCursorPos(row, col);
      EXPECT_EQ(row, c.rows - 1);
      EXPECT_EQ(col, 0);
      EXPECT_TRUE(CellInked(c.mode, c.rows - 2, c.cols - 1));
      EXPECT_FALSE(CellInked(c.mode, c.rows - 1, c.cols - 1));
      // Backspace stops at the left edge; CR returns there; LF at the bottom scrolls.
      Teletype('\b', 15);
      Teletype('\r', 15);
      Teletype('\n', 15);
      GetCursorPos(row, col);
      EXPECT_EQ(row, c.rows - 1);
      EXPECT_EQ(col, 0);
      EXPECT_TRUE(CellInked(c.mode, c.rows - 3, c.cols - 1));
    }
  });
}

TEST(Teletype, BellSoundsWithoutMovingTheCursor) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    SetCursorPos(3, 4);
    Teletype(7, 7);
    int row, col;
    GetCursorPos(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(pc::Now(), 120000u);
    ASSERT_EQ(pc::speaker::Changes().size(), 2u);
    EXPECT_EQ(pc::speaker::Changes()[0].hz, 896u);
    EXPECT_EQ(TextMemory()[(3 * 80 + 4) * 2], ' ');
  });
}

// The BIOS cursor and the teletype both address page 0 from cell 0, whatever
// display start a program set: the hardware cursor shows where the next
// character goes (it once showed at the display start plus the position).
TEST(VideoBios, CursorIsWhereTheTeletypeWritesWhenTheDisplayStartMoved) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::Out(kCrtcIndex, kCrtcStartHigh);
    pc::Out(kCrtcData, 801 >> 8);
    pc::Out(kCrtcIndex, kCrtcStartLow);
    pc::Out(kCrtcData, 801 & 0xFF);
    SetCursorPos(0, 0);
    EXPECT_EQ(CrtcState().cursor_location, 0u);
    Teletype('A', 7);
    EXPECT_EQ(TextMemory()[0], 'A');
    EXPECT_EQ(CrtcState().cursor_location, 1u);
    EXPECT_EQ(CrtcState().start_address, 801u);
  });
}

}  // namespace
