// The stored screens keep the texts and regions that the program writes
// into or shows in part.
#include "shell/screens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::ExitScreen;
using shell::HelpScreen;
using shell::TitleScreen;

// Rows and columns count from 1, and a cell takes two bytes, character then attribute: row 11,
// column 38 is cell 10 * 80 + 37 = 837, so byte 1674. Callers must stay within the image.
std::uint8_t Char(const std::uint8_t* s, int row, int col) {
  return s[((row - 1) * 80 + col - 1) * 2];
}
std::uint8_t Attr(const std::uint8_t* s, int row, int col) {
  return s[((row - 1) * 80 + col - 1) * 2 + 1];
}
// A run that passes column 80 goes on into the next row, so the tests read whole rows from column
// 1.
std::string Text(const std::uint8_t* s, int row, int col, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>(Char(s, row, col + i));
  return out;
}

// One expected text. The column is compared only for images other than HelpScreen, and the screen
// name only labels failures.
struct Fixed {
  const char* screen;
  const std::uint8_t* image;
  int row, col;
  std::string text;
};

TEST(Screens, FixedTextsStandWhereTheProgramExpectsThem) {
  // The order counts: entries 2 to 5 are the keys and 6 to 9 the notes of the same four rows, and
  // the last loop pairs them by index.
  const Fixed cases[] = {
      {"title", TitleScreen, 11, 38, "[v0.2c]"},
      {"title", TitleScreen, 24, 47, "\xFE function one fer help \xFE"},
      {"help", HelpScreen, 11, 1, "f1       - help"},
      {"help", HelpScreen, 12, 1, "space    - tag"},
      {"help", HelpScreen, 13, 1, "enter    - view"},
      {"help", HelpScreen, 14, 1, "cursors  - scroll"},
      {"help", HelpScreen, 11, 1, "da viewer can do ans.rip.gif.mod"},
      {"help", HelpScreen, 12, 1, "try hittin end twice when viewin ans"},
      {"help", HelpScreen, 13, 1, "/nosound cmd line option toggles sndz"},
      {"help", HelpScreen, 14, 1, "esc moves out of formats and exits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " row " + std::to_string(c.row) + ": " + c.text);
    std::string row = Text(c.image, c.row, 1, 80);
    auto at = row.find(c.text);
    ASSERT_NE(at, std::string::npos) << row;
    // The help lines may stand anywhere in their row; the others are fixed.
    if (c.image != HelpScreen) {
      EXPECT_EQ(static_cast<int>(at) + 1, c.col);
    }
  }
  // The seven cells of the version text share one attribute, light cyan on black.
  for (int col = 38; col <= 44; ++col) EXPECT_EQ(Attr(TitleScreen, 11, col), 0x0B) << col;
  // Two columns: the key list on the left, the notes on the right.
  for (int i = 0; i < 4; ++i) {
    std::string row = Text(HelpScreen, 11 + i, 1, 80);
    // Both texts were found above; otherwise a missing note would pass, as npos is the largest
    // value.
    EXPECT_LT(row.find(cases[2 + i].text), row.find(cases[6 + i].text)) << row;
  }
}

TEST(Screens, TitleListBoxFrame) {
  // Corners and border of the top row; the directory line is written over it.
  EXPECT_NE(Char(TitleScreen, 17, 1), ' ');
  EXPECT_NE(Char(TitleScreen, 17, 80), ' ');
  int blue = 0;
  for (int col = 1; col <= 80; ++col) blue += Attr(TitleScreen, 17, col) == 0x01;
  EXPECT_GT(blue, 40);
  for (int row = 18; row <= 23; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Attr(TitleScreen, row, 1), 0x09);
    EXPECT_EQ(Attr(TitleScreen, row, 80), 0x09);
    EXPECT_EQ(Char(TitleScreen, row, 4), 0xDE);   // right half block
    EXPECT_EQ(Char(TitleScreen, row, 77), 0xDD);  // left half block
    EXPECT_EQ(Attr(TitleScreen, row, 4), 0x01);
    EXPECT_EQ(Attr(TitleScreen, row, 77), 0x01);
    // The inside, 72 columns by six rows, must be blank in light grey. ASSERT stops at the first
    // wrong cell, where a shifted frame could otherwise report hundreds.
    for (int col = 5; col <= 76; ++col) {
      ASSERT_EQ(Char(TitleScreen, row, col), ' ') << col;
      ASSERT_EQ(Attr(TitleScreen, row, col), 0x07) << col;
    }
  }
}

TEST(Screens, BarsAndBlankRows) {
  for (int row : {2, 9}) {
    for (int col = 4; col <= 77; ++col) {
      EXPECT_EQ(Char(ExitScreen, row, col), 0xFE) << row << "," << col;
      EXPECT_EQ(Attr(ExitScreen, row, col), 0x70) << row << "," << col;
      EXPECT_EQ(Char(HelpScreen, row, col), 0xFE) << row << "," << col;
      EXPECT_EQ(Attr(HelpScreen, row, col), 0x70) << row << "," << col;
    }
  }
  // Only characters are compared, so a row of spaces passes whatever its attributes.
  for (int row : {1, 10, 12}) EXPECT_EQ(Text(ExitScreen, row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_NE(Text(ExitScreen, 11, 1, 80), std::string(80, ' '));
  // The logo rows carry block graphics.
  for (const auto* image : {TitleScreen, HelpScreen, ExitScreen}) {
    int blocks = 0;
    // These six rows hold 480 cells. In code page 437, DBh to DFh are the full block and the four
    // half blocks.
    for (int row = 3; row <= 8; ++row)
      for (int col = 1; col <= 80; ++col)
        blocks += Char(image, row, col) >= 0xDB && Char(image, row, col) <= 0xDF;
    EXPECT_GT(blocks, 100);
  }
}

}  // namespace
