#include "textview/feed_byte.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "pc/clock.h"
#include "pc/program.h"
#include "pc/sound/speaker.h"
#include "pc/video/video.h"

namespace textview {
namespace {

struct Cell {
  int column, line;
  char ch;
  int attr;
};

// The viewer's set-up before a file: mode 3, light grey on black, home.
void BeginFile() {
  StartFile();
  PlaceCursor(1, 1);
  EndSequence();
  console::TextMode(3);
  console::TextColor(7);
}

void Feed(std::string_view bytes) {
  for (char c : bytes) FeedByte(static_cast<std::uint8_t>(c));
}

std::uint8_t Char(int column, int line) {
  return pc::video::TextMemory()[(line - 1) * 160 + (column - 1) * 2];
}
std::uint8_t Attr(int column, int line) {
  return pc::video::TextMemory()[(line - 1) * 160 + (column - 1) * 2 + 1];
}

std::string Lines(int n) { return std::string(n, '\n'); }

class FeedByteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    console::Init();
    ResetInterpreter();
    BeginFile();
  }
};

struct Case {
  const char* what;
  std::string input;
  int column, line, line_count;  // cursor and LineCount afterwards
  std::vector<Cell> cells;       // cells that must hold these bytes
};

TEST_F(FeedByteTest, SequencesAndControlsLandWhereExpected) {
  const std::vector<Case> cases = {
      {"plain text", "AB", 3, 1, 1, {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
      {"H row;column", "\x1b[5;10HX", 11, 5, 5, {{10, 5, 'X', 0x07}}},
      {"f is H", "\x1b[5;10fX", 11, 5, 5, {{10, 5, 'X', 0x07}}},
      {"H without fields homes", "ab\x1b[HX", 2, 1, 1, {{1, 1, 'X', 0x07}, {2, 1, 'b', 0x07}}},
      {"H empty row field is 1", "\x1b[;5HX", 6, 1, 1, {{5, 1, 'X', 0x07}}},
      {"H clamps to line 25, column 80", "\x1b[30;90HX", 1, 26, 26, {{80, 25, 'X', 0x07}}},
      {"A moves up", "\x1b[10;10H\x1b[3AX", 11, 7, 7, {{10, 7, 'X', 0x07}}},
      {"A defaults to 1", "\n\n\x1b[AX", 2, 2, 3, {{1, 2, 'X', 0x07}}},
      {"A stops at line 1", "\n\n\x1b[5AX", 2, 1, 3, {{1, 1, 'X', 0x07}}},
      {"B moves down", "\x1b[2BX", 2, 3, 3, {{1, 3, 'X', 0x07}}},
      {"B stops at line 25", "\x1b[100BX", 2, 25, 25, {{1, 25, 'X', 0x07}}},
      {"B from line 40 goes up to 25", Lines(39) + "\x1b[100B", 1, 25, 40, {}},
      {"C moves right", "\x1b[5CX", 7, 1, 1, {{6, 1, 'X', 0x07}}},
      {"C stops at column 80", "\x1b[1;20H\x1b[90C", 80, 1, 0, {}},
      {"D defaults to 1", "\x1b[1;20H\x1b[DX", 20, 1, 1, {{19, 1, 'X', 0x07}}},
      {"D stops at column 1", "\x1b[1;20H\x1b[90DX", 2, 1, 1, {{1, 1, 'X', 0x07}}},
      {"A, C, D work below line 25",
       Lines(40) + "\x1b[5C\x1b[2A\x1b[DX",
       6,
       39,
       41,
       {{5, 39, 'X', 0x07}}},
      {"s and u", "\x1b[3;7H\x1b[s\x1b[10;10H\x1b[uX", 8, 3, 3, {{7, 3, 'X', 0x07}}},
      {"u before any save homes", "abc\x1b[uX", 2, 1, 1, {{1, 1, 'X', 0x07}}},
      {"K erases to the end of the line",
       "abcdef\x1b[1;3H\x1b[41m\x1b[K",
       3,
       1,
       1,
       {{2, 1, 'b', 0x07}, {3, 1, ' ', 0x47}, {80, 1, ' ', 0x47}}},
      {"unknown final byte dropped", "\x1b[5ZX", 2, 1, 1, {{1, 1, 'X', 0x07}, {2, 1, ' ', 0x07}}},
      {"ESC then not [ drops both", "\x1bXY", 2, 1, 1, {{1, 1, 'Y', 0x07}}},
      {"ESC inside a sequence drops it",
       "\x1b[\x1b[X",
       3,
       1,
       1,
       {{1, 1, '[', 0x07}, {2, 1, 'X', 0x07}}},
      {"CR inside a sequence is dropped", "ab\x1b[31\rX", 4, 1, 1, {{3, 1, 'X', 0x07}}},
      {"? is skipped inside a sequence", "\x1b[?7hX", 2, 1, 1, {{1, 1, 'X', 0x07}}},
      {"80 characters wrap at once", std::string(80, 'x'), 1, 2, 2, {{80, 1, 'x', 0x07}}},
      {"80 characters and CR LF leave an empty line",
       std::string(80, 'x') + "\r\nY",
       2,
       3,
       3,
       {{1, 2, ' ', 0x07}, {1, 3, 'Y', 0x07}}},
      {"LF returns to column 1 too", "ab\ncd", 3, 2, 2, {{1, 2, 'c', 0x07}, {3, 2, ' ', 0x07}}},
      {"A LF B", "A\nB", 2, 2, 2, {{1, 1, 'A', 0x07}, {1, 2, 'B', 0x07}}},
      {"A CR LF B", "A\r\nB", 2, 2, 2, {{1, 1, 'A', 0x07}, {1, 2, 'B', 0x07}}},
      {"A CR B", "A\rB", 2, 1, 1, {{1, 1, 'B', 0x07}}},
      {"LF CR is one line end", "A\n\rB", 2, 2, 2, {{1, 2, 'B', 0x07}}},
      {"BS blanks the cell before", "ab\x08", 2, 1, 1, {{1, 1, 'a', 0x07}, {2, 1, ' ', 0x07}}},
      {"BS at column 1 of line 5",
       Lines(3) + "\x1b[79Cqr\r\x08",
       80,
       4,
       5,
       {{80, 4, ' ', 0x07}, {1, 5, 'r', 0x07}}},
      {"BS at the top left does nothing", "\x08", 1, 1, 1, {{1, 1, ' ', 0x07}}},
      {"CR alone resets the background",
       "\x1b[44mAB\rC",
       2,
       1,
       1,
       {{1, 1, 'C', 0x07}, {2, 1, 'B', 0x17}}},
      {"VT is its glyph",
       "\x1b[44mab\x0bX",
       5,
       1,
       1,
       {{1, 1, 'a', 0x17}, {3, 1, '\x0b', 0x17}, {4, 1, 'X', 0x17}}},
      {"FF is its glyph, the background kept",
       "\x1b[44mab\x0cX",
       5,
       1,
       1,
       {{1, 1, 'a', 0x17}, {3, 1, '\x0c', 0x17}, {4, 1, 'X', 0x17}}},
      {"CR LF reset the background, keep the foreground",
       "\x1b[1;33;44mA\r\nB\x1b[44mC\nD",
       2,
       3,
       3,
       {{1, 1, 'A', 0x1E}, {1, 2, 'B', 0x0E}, {2, 2, 'C', 0x1E}, {1, 3, 'D', 0x0E}}},
      {"other controls and high bytes are characters",
       std::string("\x01\x1f\x80\xff\x00", 5),
       6,
       1,
       1,
       {{1, 1, '\x01', 7},
        {2, 1, '\x1f', 7},
        {3, 1, '\x80', 7},
        {4, 1, '\xff', 7},
        {5, 1, '\0', 7}}},
      {"sequences leave LineCount alone", Lines(3) + "\x1b[3A\x1b[20B", 1, 21, 4, {}},
      {"numbers saturate instead of wrapping",
       "\x1b[1;10H\x1b[65536DX\x1b[99999;99999H",
       80,
       25,
       1,
       {{1, 1, 'X', 0x07}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Feed(c.input);
    EXPECT_EQ(Interpreter().CursorColumn, c.column);
    EXPECT_EQ(Interpreter().CursorLine, c.line);
    EXPECT_EQ(LineCount(), c.line_count);
    EXPECT_EQ(Interpreter().EscState, 0);
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(Char(cell.column, cell.line), static_cast<std::uint8_t>(cell.ch))
          << "column " << cell.column << " line " << cell.line;
      EXPECT_EQ(Attr(cell.column, cell.line), cell.attr)
          << "column " << cell.column << " line " << cell.line;
    }
  }
}

TEST_F(FeedByteTest, TabStopsEveryEightColumns) {
  const struct {
    int from, to_column, to_line;
  } cases[] = {{1, 8, 1},   {7, 8, 1},   {8, 16, 1},  {9, 16, 1},
               {72, 80, 1}, {73, 80, 1}, {79, 80, 1}, {80, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    SetUp();
    Feed("\x1b[1;" + std::to_string(c.from) + "H\t");
    EXPECT_EQ(Interpreter().CursorColumn, c.to_column);
    EXPECT_EQ(Interpreter().CursorLine, c.to_line);
    EXPECT_EQ(LineCount(), c.to_line == 2 ? 2 : 0);  // only the wrap counts
    EXPECT_EQ(Char(1, 1), ' ');                      // nothing is written
  }
}

TEST_F(FeedByteTest, RenditionTable) {
  const struct {
    const char* input;
    int attr;
  } cases[] = {
      {"\x1b[1;31m", 0x0C},
      {"\x1b[0;44;33m", 0x16},
      {"\x1b[1;5;44m\x1b[m", 0x07},
      {"\x1b[1;5;44m\x1b[;1m", 0x0F},
      {"\x1b[5m", 0x87},
      {"\x1b[5;32m", 0x82},
      {"\x1b[7m", 0x70},
      {"\x1b[1;31;44m\x1b[7m\x1b[7m", 0x14},
      {"\x1b[1;7m", 0x70},
      {"\x1b[7;1m", 0x78},
      {"\x1b[5;7m", 0xF0},
      {"\x1b[1;46m\x1b[2;4;8;22;38;39;48;49;100;65537;65566m", 0x3F},
      {"\x1b[30m", 0x00},
      {"\x1b[31m", 0x04},
      {"\x1b[32m", 0x02},
      {"\x1b[33m", 0x06},
      {"\x1b[34m", 0x01},
      {"\x1b[35m", 0x05},
      {"\x1b[36m", 0x03},
      {"\x1b[37m", 0x07},
      {"\x1b[40m", 0x07},
      {"\x1b[41m", 0x47},
      {"\x1b[42m", 0x27},
      {"\x1b[43m", 0x67},
      {"\x1b[44m", 0x17},
      {"\x1b[45m", 0x57},
      {"\x1b[46m", 0x37},
      {"\x1b[47m", 0x77},
      {"\x1b[1;5;31;47m\x1b[32;40m", 0x8A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + 1);
    SetUp();
    Feed(c.input);
    Feed("X");
    EXPECT_EQ(console::TextAttr(), c.attr);
    EXPECT_EQ(Attr(1, 1), c.attr);
  }
}

TEST_F(FeedByteTest, ParameterTextKeepsAtMost255Characters) {
  // 254 zeros and the 4 of "44" fill the text; ";1" and the second 4 are lost,
  // so the field reads 4, which does nothing, and m still acts.
  Feed("\x1b[1;31m");
  Feed("\x1b[" + std::string(254, '0') + "44;1");
  EXPECT_EQ(Interpreter().ParamText().size(), 255u);
  Feed("mX");
  EXPECT_EQ(Attr(1, 1), 0x0C);
  EXPECT_EQ(Interpreter().EscState, 0);
  EXPECT_TRUE(Interpreter().ParamText().empty());
  // The same with one character less reads 44: blue background.
  Feed("\x1b[" + std::string(253, '0') + "44;1mX");
  EXPECT_EQ(Attr(2, 1), 0x1C);
}

TEST_F(FeedByteTest, EraseScreenClearsOnlyTheFirst25Lines) {
  Feed("top" + Lines(29) + "Z");
  Feed("\x1b[44m\x1b[2J");
  EXPECT_EQ(Interpreter().CursorColumn, 1);
  EXPECT_EQ(Interpreter().CursorLine, 1);
  EXPECT_EQ(LineCount(), 30);
  for (int line : {1, 25}) {
    EXPECT_EQ(Char(1, line), ' ');
    EXPECT_EQ(Attr(80, line), 0x17);
  }
  EXPECT_EQ(Attr(1, 26), 0x07);
  EXPECT_EQ(Char(1, 30), 'Z');
}

TEST_F(FeedByteTest, SavedPositionSurvivesIntoTheNextFile) {
  Feed("\x1b[4;9H\x1b[s");
  BeginFile();
  Feed("\x1b[uX");
  EXPECT_EQ(Char(9, 4), 'X');
  EXPECT_EQ(LineCount(), 4);
}

TEST_F(FeedByteTest, OnlyTheFirstEightBellsOfAFileSound) {
  const pc::Micros start = pc::Now();
  Feed(
      "a\x07"
      "b");
  EXPECT_EQ(pc::Now() - start, 75000u);
  EXPECT_EQ(pc::speaker::Frequency(), 0u);
  Feed(std::string(7, '\x07'));
  EXPECT_EQ(pc::Now() - start, 8 * 75000u);
  Feed(std::string(20, '\x07') + "c");
  EXPECT_EQ(pc::Now() - start, 8 * 75000u);  // silent, no time
  EXPECT_EQ(Char(1, 1), 'a');
  EXPECT_EQ(Char(2, 1), 'b');
  EXPECT_EQ(Char(3, 1), 'c');  // bells are never stored
  BeginFile();
  Feed("\x07");
  EXPECT_EQ(pc::Now() - start, 9 * 75000u);
}

}  // namespace
}  // namespace textview
