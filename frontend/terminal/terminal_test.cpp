#include <gtest/gtest.h>

#include <random>

#include "frontend/base/cp437.h"
#include "frontend/cli/keys.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/screen.h"
#include "frontend/terminal/vterm_test_support.h"

namespace frontend {
namespace {

using pc::kbd::Key;

std::vector<Key> Decode(std::string_view bytes) {
  TermKeyDecoder d;
  std::vector<Key> keys;
  d.Feed(bytes, 0, keys);
  d.Flush(1000, keys);
  return keys;
}

Key K(const char* name) { return *KeyByName(name); }

TEST(TermKeys, SequencesOfCommonTerminalsGiveThePcKeys) {
  struct Case {
    const char* bytes;
    const char* key;
  } cases[] = {
      {"\x1b[A", "Up"},
      {"\x1bOA", "Up"},
      {"\x1b[1;5A", "Up"},
      {"\x1b[B", "Down"},
      {"\x1b[C", "Right"},
      {"\x1b[D", "Left"},
      {"\x1b[5~", "PgUp"},
      {"\x1b[6~", "PgDn"},
      {"\x1b[H", "Home"},
      {"\x1b[1~", "Home"},
      {"\x1bOH", "Home"},
      {"\x1b[7~", "Home"},
      {"\x1b[F", "End"},
      {"\x1b[4~", "End"},
      {"\x1b[2~", "Ins"},
      {"\x1b[3~", "Del"},
      {"\x1bOP", "F1"},
      {"\x1b[11~", "F1"},
      {"\x1bOS", "F4"},
      {"\x1b[15~", "F5"},
      {"\x1b[17~", "F6"},
      {"\x1b[21~", "F10"},
      {"\x1b[23~", "F11"},
      {"\x1b[24~", "F12"},
      {"\r", "Enter"},
      {"\n", "Enter"},
      {"\x1bOM", "Enter"},
      {" ", "Space"},
      {"\t", "Tab"},
      {"\x7f", "Backspace"},
      {"\x08", "Backspace"},
      {"a", "a"},
      {"Z", "Z"},
      {"\x1b[27u", "Esc"},
      {"\x1b[13u", "Enter"},
      {"\x1b[97;2u", "a"},
      {"\x1b[<64;10;5M", "Up"},
      {"\x1b[<65;1;1M", "Down"},
      {"\x1b[M`!!", "Up"},
  };
  for (const auto& c : cases) {
    auto keys = Decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << "bytes for " << c.key;
    EXPECT_EQ(keys[0].ascii, K(c.key).ascii) << c.key;
    EXPECT_EQ(keys[0].scan, K(c.key).scan) << c.key;
  }
}

TEST(TermKeys, KittyCtrlLettersAreControlCodes) {
  auto keys = Decode("\x1b[99;5u");  // Ctrl+C
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ascii, 3);
  EXPECT_EQ(keys[0].scan, K("c").scan);
}

TEST(TermKeys, ReportsAndUnknownSequencesAreNoKeys) {
  for (const char* bytes :
       {"\x1b[<0;3;4M", "\x1b[<64;3;4m", "\x1b[I", "\x1b[99~", "\xc3\xa9", "\x1b[?62;4c",
        "\x1b_Gi=1;OK\x1b\\", "\x1b[6;20;10t", "\x1b[4;;t", "\x1b[6;99999999999999999999;1t"})
    EXPECT_TRUE(Decode(bytes).empty()) << bytes + 1;
}

TEST(TermKeys, ALoneEscIsTheEscKeyOnlyAfterTheTimeout) {
  TermKeyDecoder d;
  std::vector<Key> keys;
  d.Feed("\x1b", 100, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(d.Deadline());
  EXPECT_EQ(*d.Deadline(), 100 + TermKeyDecoder::kEscTimeoutMs);
  d.Flush(100 + TermKeyDecoder::kEscTimeoutMs - 1, keys);
  EXPECT_TRUE(keys.empty());
  d.Flush(100 + TermKeyDecoder::kEscTimeoutMs, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].scan, K("Esc").scan);
  EXPECT_FALSE(d.Deadline());
}

TEST(TermKeys, ASequenceSplitAcrossReadsIsOneKey) {
  TermKeyDecoder d;
  std::vector<Key> keys;
  d.Feed("\x1b", 0, keys);
  d.Feed("[", 10, keys);
  d.Feed("6~x", 20, keys);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].scan, K("PgDn").scan);
  EXPECT_EQ(keys[1].ascii, 'x');
}

TEST(TermKeys, EscThenAKeyAndAnOpenSequencePastTheTimeout) {
  auto keys = Decode("\x1b\x1b[A");  // Esc pressed, then Up
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].scan, K("Esc").scan);
  EXPECT_EQ(keys[1].scan, K("Up").scan);
  keys = Decode("\x1b[");  // nothing more came: Esc, then '['
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].scan, K("Esc").scan);
  EXPECT_EQ(keys[1].ascii, '[');
}

TEST(TermKeys, TerminalAnswersAreCollected) {
  TermKeyDecoder d;
  std::vector<Key> keys;
  d.Feed("\x1b[?62;4;22c\x1b_Gi=31;OK\x1b\\q\x1b[6;1", 0, keys);
  d.Feed("9;9t", 10, keys);  // a window report split across reads
  ASSERT_EQ(keys.size(), 1u);
  auto answers = d.TakeAnswers();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], "[?62;4;22c");
  EXPECT_EQ(answers[1], "_Gi=31;OK");
  EXPECT_EQ(answers[2], "[6;19;9t");
}

TEST(Cp437, PicturesBoxesAndBlocks) {
  struct Case {
    std::uint8_t code;
    char32_t cp;
  } cases[] = {{0x01, U'\u263A'}, {0x0E, U'\u266B'}, {0x1B, U'\u2190'}, {0x41, U'A'},
               {0x7F, U'\u2302'}, {0xB0, U'\u2591'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
               {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}};
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.cp) << int(c.code);
  std::string s;
  AppendUtf8(s, U'\u2554');
  EXPECT_EQ(s, "\xe2\x95\x94");
}

TermGrid RandomGrid(std::mt19937& rng, int cols, int rows, const TermGrid* base) {
  TermGrid g = base ? *base : TermGrid(cols, rows);
  const std::uint32_t colours[] = {0x000000, 0xAA0000, 0x55FFFF, 0xFFFFFF, 0x123456};
  for (auto& cell : g.cells) {
    if (base && rng() % 8) continue;  // later grids change a few cells only
    cell.ch = Cp437ToUnicode(static_cast<std::uint8_t>(rng() % 255 + 1));
    cell.fg = colours[rng() % 5];
    cell.bg = colours[rng() % 5];
  }
  g.cursor_row = static_cast<int>(rng() % (rows + 1)) - 1;
  g.cursor_col = g.cursor_row < 0 ? -1 : static_cast<int>(rng() % cols);
  return g;
}

TEST(TermCanvas, TheTerminalShowsEveryGridAfterItsUpdate) {
  std::mt19937 rng(7);
  test_support::TestTerminal term(100, 30);
  TermCanvas canvas;
  TermGrid g = RandomGrid(rng, 80, 25, nullptr);
  for (int i = 0; i < 20; ++i) {
    term.Write(canvas.Update(g, 2, 10));
    EXPECT_EQ(term.Grid(2, 10, 80, 25), g) << "update " << i;
    g = RandomGrid(rng, 80, 25, &g);
  }
}

TEST(TermCanvas, AGlideIsAScrollOfTheTerminalAndTheRowsThatCameIn) {
  std::mt19937 rng(11);
  test_support::TestTerminal term(100, 30);
  term.Write("\x1b[?25l");  // as the frontend leaves it on entering
  TermCanvas canvas;
  TermGrid g = RandomGrid(rng, 80, 25, nullptr);
  g.cursor_row = g.cursor_col = -1;
  term.Write(canvas.Update(g, 2, 10));
  std::size_t full = 0;
  for (int by : {1, 3, -2, 12, -12}) {
    TermGrid next = RandomGrid(rng, 80, 25, nullptr);  // fresh rows for those that come in
    next.cursor_row = next.cursor_col = -1;
    for (int r = 0; r < 25; ++r)
      if (r + by >= 0 && r + by < 25)
        std::copy_n(&g.cells[static_cast<std::size_t>(r + by) * 80], 80, &next.cells[r * 80]);
    std::string out = canvas.Update(next, 2, 10);
    term.Write(out);
    ASSERT_EQ(term.Grid(2, 10, 80, 25), next) << "moved by " << by;
    if (by == 1) full = out.size();
    EXPECT_NE(out.find(by > 0 ? 'S' : 'T'), std::string::npos) << by;
    // The margins beside the area scrolled too, and stay blank.
    EXPECT_EQ(term.Cell(5, 2).ch, U' ');
    g = next;
  }
  // One row of cells each in colours of its own; all 25 rows would be ~50 KB.
  EXPECT_LT(full, 4000u) << "one row drawn, not 25";
}

TEST(TermCanvas, NothingChangedWritesNothingAndOneCellWritesLittle) {
  std::mt19937 rng(3);
  TermCanvas canvas;
  TermGrid g = RandomGrid(rng, 80, 25, nullptr);
  g.cursor_row = -1;
  canvas.Update(g, 0, 0);
  EXPECT_EQ(canvas.Update(g, 0, 0), "");
  g.at(10, 40).ch = U'X';
  std::string out = canvas.Update(g, 0, 0);
  EXPECT_LE(out.size(), 60u) << out;
  EXPECT_NE(out.find("\x1b[11;41H"), std::string::npos) << out;
}

TEST(TermCanvas, ARunOfOneColourHasOneColourChange) {
  TermCanvas canvas;
  TermGrid g(80, 25);
  canvas.Update(g, 0, 0);
  for (int c = 0; c < 80; ++c) g.at(0, c) = TermCell{U'#', 0xFF0000, 0x0000FF};
  std::string out = canvas.Update(g, 0, 0);
  std::size_t n = 0;
  for (std::size_t p = out.find("38;2;"); p != std::string::npos; p = out.find("38;2;", p + 1)) ++n;
  EXPECT_EQ(n, 1u) << out;
}

}  // namespace
}  // namespace frontend
