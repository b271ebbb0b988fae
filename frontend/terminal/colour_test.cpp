// What a terminal can show: its colour depth, the colours as it gets them,
// and whether it can position the cursor.
#include "frontend/terminal/colour.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/terminal/screen.h"

namespace frontend {
namespace {

// Holds variables in the shape of envp, with the closing null that the lookup loops stop at. The
// pointers lead into this object's own strings, so a copy would still point at the original's.
struct Env {
  std::vector<std::string> vars;
  std::vector<char*> ptrs;
  explicit Env(std::vector<std::string> v) : vars(std::move(v)) {
    for (auto& s : vars) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  char** get() { return ptrs.data(); }
};

// COLORTERM outranks TERM only with one of its two exact values: "yes" leaves tmux-256color at 256
// colours.
TEST(TermColours, DepthFromTheEnvironment) {
  struct Case {
    std::vector<std::string> env;
    TermColours depth;
  } cases[] = {
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, TermColours::kDirect},
      {{"TERM=xterm", "COLORTERM=24bit"}, TermColours::kDirect},
      {{"TERM=xterm-direct"}, TermColours::kDirect},
      {{"TERM=xterm-256color"}, TermColours::k256},
      {{"TERM=tmux-256color", "COLORTERM=yes"}, TermColours::k256},
      {{"TERM=linux"}, TermColours::k16},
      {{"TERM=xterm"}, TermColours::k16},
      {{"TERM=screen"}, TermColours::k16},
  };
  for (Case& c : cases) {
    Env env(c.env);
    EXPECT_EQ(ColourDepthOf(env.get()), c.depth) << c.env[0];
  }
}

// The accepted replies cover both separators, the empty colour-space field of "48:2::1" and a
// leading "0;" before the colour. The last refused one is a device attributes reply, which has no
// "1$r" at all.
TEST(TermColours, ATerminalThatKeepsA24BitColourSaysSo) {
  EXPECT_TRUE(AnswersDirectColour("\x1bP1$r48:2:1:2:3m\x1b\\"));
  EXPECT_TRUE(AnswersDirectColour("\x1bP1$r0;48;2;1;2;3m\x1b\\"));
  EXPECT_TRUE(AnswersDirectColour("\x1bP1$r48:2::1:2:3m\x1b\\"));
  EXPECT_FALSE(AnswersDirectColour("\x1bP1$r48;5;16m\x1b\\"));  // made 256
  EXPECT_FALSE(AnswersDirectColour("\x1bP0$r\x1b\\"));          // not understood
  EXPECT_FALSE(AnswersDirectColour("[?62;4c"));
}

// The VGA text colours land on the 16 ANSI colours one to one (the Linux
// console's palette is the VGA one); others on the nearest.
TEST(TermColours, TheVgaPaletteIsTheSixteenAnsiColoursExactly) {
  const std::uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // VGA numbers count blue as 1 and red as 4, ANSI the other way round, so those two bits swap:
  // VGA 1 is ANSI 4, and VGA 3 (cyan) is ANSI 6.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(AnsiColourOf(vga[i]), ansi[i]) << "VGA colour " << i;
  EXPECT_EQ(AnsiColourOf(0xA00000), 1);
  EXPECT_EQ(Xterm256ColourOf(0x000000), 16);
  EXPECT_EQ(Xterm256ColourOf(0xFFFFFF), 231);
  // 0x5F, 0x87 and 0xAF are 95, 135 and 175, the cube's levels 1, 2 and 3, so the match is exact
  // at 67.
  EXPECT_EQ(Xterm256ColourOf(0x5F87AF), 16 + 36 * 1 + 6 * 2 + 3);
  // Grey 244 is exactly 128 in each channel, while the nearest cube grey, 135, is 3 * 7 * 7 = 147
  // away.
  EXPECT_EQ(Xterm256ColourOf(0x808080), 244);  // the grey ramp
}

// The expected numbers follow from the nearest-colour searches. At 256 colours, 85 goes to level 1
// and 255 to level 5, giving 16 + 36 + 6 + 5 = 63; 170 goes to level 3, giving 16 + 108 = 124. At
// 16 colours the foreground is bright blue, 12, written as 94, and the background is red, 1,
// written as 41.
TEST(TermColours, TheCanvasWritesTheTerminalsDepth) {
  TermGrid g(1, 1);
  g.at(0, 0) = TermCell{U'x', 0x5555FF, 0xAA0000};
  struct Case {
    TermColours depth;
    const char* sgr;
  } cases[] = {{TermColours::kDirect, "\x1b[38;2;85;85;255;48;2;170;0;0m"},
               {TermColours::k256, "\x1b[38;5;63;48;5;124m"},
               {TermColours::k16, "\x1b[94;41m"}};
  for (const Case& c : cases) {
    // A fresh canvas for each depth, so nothing drawn in one case carries over to the next.
    TermCanvas canvas;
    canvas.SetColours(c.depth);
    const std::string out = canvas.Update(g, 0, 0);
    EXPECT_NE(out.find(c.sgr), std::string::npos) << out;
  }
}

// Builds a small entry in which string 10 alone has the offset `cup` and all others are -1. A
// parser that lands one slot off therefore reads "absent" and fails the tests that expect true.
std::string Entry(int magic, int strs, int cup) {
  std::string b(12, '\0');
  // Writes the low byte first, as the parser reads it; -1 becomes FF FF.
  auto put = [&](std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put(0, magic);
  put(2, 5);                             // names "term\0"
  put(4, 1);                             // one boolean
  put(6, 1);                             // one number
  put(8, strs);                          // strings
  put(10, 4);                            // string table
  b += std::string("term\0", 5) + '\1';  // 12 + 6: even, no pad
  // With 01036 the number takes four bytes. Skipping only two would make the parser read string 9
  // instead of 10.
  b += std::string(magic == 01036 ? 4 : 2, '\x50');
  for (int i = 0; i < strs; ++i) {
    // Two placeholder bytes make room for the offset that put then writes over them.
    b += "  ";
    put(b.size() - 2, i == 10 ? cup : -1);
  }
  return b + "abc";
}

TEST(TermColours, CursorAddressingFromATerminfoEntry) {
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(0432, 20, 0)), true);
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(01036, 20, 0)), true);
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(0432, 20, -1)), false);  // absent
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(0432, 20, -2)), false);  // cancelled
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(0432, 5, 0)), false);    // too few strings
  // This text is exactly 12 bytes long, so it passes the header length check and is turned down by
  // its magic number.
  EXPECT_EQ(TerminfoHasCursorAddressing("not terminfo"), std::nullopt);
  // The offsets of the full entry end at 12 + 6 + 2 + 40 = 60 bytes, so a cut at 30 falls among
  // them.
  EXPECT_EQ(TerminfoHasCursorAddressing(Entry(0432, 20, 0).substr(0, 30)), std::nullopt);
  // The system's own entries, where they are installed.
  for (const auto& [path, cup] :
       {std::pair{"/lib/terminfo/d/dumb", false}, std::pair{"/lib/terminfo/x/xterm", true},
        std::pair{"/lib/terminfo/l/linux", true}}) {
    std::ifstream in(path, std::ios::binary);
    // A machine without this file skips the case instead of failing it.
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(TerminfoHasCursorAddressing(ss.str()), cup) << path;
  }
}

// The results hold with or without installed entries: the accepted names start with a known
// prefix, while dumb and the made-up name do not. The path with slashes is refused before any file
// is opened.
TEST(TermColours, ATerminalThatCannotPositionTheCursorIsNamed) {
  struct Case {
    std::vector<std::string> env;
    bool refused;
  } cases[] = {
      {{"TERM=xterm-256color"}, false},
      {{"TERM=linux"}, false},
      {{"TERM=tmux-256color"}, false},
      {{"TERM=dumb"}, true},
      {{"TERM="}, true},
      {{"HOME=/nonexistent"}, true},
      {{"TERM=no-such-terminal-anywhere"}, true},
      {{"TERM=../../etc/passwd"}, true},
  };
  for (Case& c : cases) {
    Env env(c.env);
    const std::string why = TerminalCannotDraw(env.get());
    // The message reads c.env[0], so each case needs at least one variable; the one without TERM
    // lists HOME.
    EXPECT_EQ(!why.empty(), c.refused) << c.env[0] << ": " << why;
  }
}

}  // namespace
}  // namespace frontend
