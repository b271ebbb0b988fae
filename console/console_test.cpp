// The console layer's window, attribute and control-character rules.
#include "console/console.h"

#include <gtest/gtest.h>

#include "pc/machine_test_support.h"
#include "pc/video/video.h"

namespace {

// Columns and rows count from 1, and a row has 80 cells of two bytes, character first. Cell 14,5
// is at (4 * 80 + 13) * 2 = 666, its attribute at 667.
std::uint8_t Ch(int col, int row) {
  return pc::video::TextMemory()[((row - 1) * 80 + col - 1) * 2];
}
std::uint8_t Attr(int col, int row) {
  return pc::video::TextMemory()[((row - 1) * 80 + col - 1) * 2 + 1];
}

TEST(Console, TextColorAndBackgroundRules) {
  // A color or background of -1 leaves that call out. Color 0x1E keeps its low digit E and its bit
  // 10h becomes blink, 80h, so 0x07 turns into 0x8E. Background 9 is cut to 1 while 0xF7 keeps its
  // blink: 0x97.
  struct Case {
    std::uint8_t start;
    int color, background;
    std::uint8_t expect;
  } cases[] = {
      {0x07, 11, -1, 0x0B}, {0x17, 15, -1, 0x1F}, {0x07, 0x1E, -1, 0x8E},  // high bits: blink
      {0x8F, 2, -1, 0x02},  {0x07, -1, 4, 0x47},  {0xF7, -1, 9, 0x97},
  };
  pc::test_support::ScriptedHost m;
  m.Run([&] {
    for (const auto& c : cases) {
      console::TextAttr() = c.start;
      if (c.color >= 0) console::TextColor(c.color);
      if (c.background >= 0) console::TextBackground(c.background);
      EXPECT_EQ(console::TextAttr(), c.expect)
          << int(c.start) << " " << c.color << " " << c.background;
    }
  });
}

TEST(Console, WindowWrapsScrollsAndHandlesControls) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    console::Init();
    console::Window(10, 5, 14, 6);  // 5 columns, 2 rows
    console::TextColor(14);
    console::Write("abcdefg");  // wraps after column 14
    EXPECT_EQ(Ch(14, 5), 'e');
    EXPECT_EQ(Ch(10, 6), 'f');
    EXPECT_EQ(Attr(10, 6), 0x0E);
    console::Write("hij\r\n");  // fills row 6, wraps, scrolls, then CR LF scrolls again
    EXPECT_EQ(console::WhereY(), 2);
    EXPECT_EQ(console::WhereX(), 1);
    EXPECT_EQ(Ch(10, 5), ' ');  // "fghij" scrolled off the top
    EXPECT_EQ(Ch(9, 5), ' ');   // nothing outside the window moved
    // The backspace steps back to column 2, where z replaces y.
    console::Write("xy\bz");
    EXPECT_EQ(Ch(11, 6), 'z');
    console::GotoXY(1, 1);
    // The blank row 5 is pushed down to row 6, and "xz" drops out of the window.
    console::InsLine();
    EXPECT_EQ(Ch(10, 6), ' ');
    EXPECT_EQ(Ch(11, 6), ' ');
  });
}

TEST(Console, ExtendedKeysArriveAsZeroThenScanCode) {
  pc::test_support::ScriptedHost m;
  m.Key(5, {0, 59}).Key(5, {'a', 30});
  m.Run([] {
    EXPECT_EQ(console::ReadKey(), 0);
    // The scan code still counts as a waiting key.
    EXPECT_TRUE(console::KeyPressed());
    EXPECT_EQ(console::ReadKey(), 59);
    EXPECT_EQ(console::ReadKey(), 'a');
    // Script times are milliseconds and Now() is in microseconds: the first read waited for the
    // key.
    EXPECT_GE(pc::Now(), 5000u);
  });
}

TEST(Console, StartAttributeComesFromTheCellUnderTheCursor) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    pc::video::TextMemory()[1] = 0x9E;  // blinking yellow on blue at 1,1
    console::Init();
    // The blink bit is dropped: 0x9E & 0x7F = 0x1E.
    EXPECT_EQ(console::TextAttr(), 0x1E);
    console::TextColor(3);
    // TextColor(3) made it 0x13; the mode change brings the start attribute back.
    console::TextMode(3);
    EXPECT_EQ(console::TextAttr(), 0x1E);
  });
}

}  // namespace
