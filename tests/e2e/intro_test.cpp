// The intro end to end: the built executable with its appended logo, and
// copies of it with other pictures behind the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e.h"

#if defined(QB_INTRO_EXE) && defined(QB_LOGO_PCX)

namespace {

using e2e::Json;
namespace fs = std::filesystem;

const std::string kIntro = QB_INTRO_EXE;

std::string Logo() { return e2e::ReadFile(QB_LOGO_PCX); }

// The logo palette at 6 bits, scaled to a fade level as the intro rounds it.
int Scaled(const std::string& pcx, int entry, int component, int level) {
  int c = static_cast<unsigned char>(pcx[pcx.size() - 768 + entry * 3 + component]) >> 2;
  return (2 * c * level + 63) / 126;
}

// The level the logo entries 0..75 of a dump show, or -1 when none fits.
int LevelOf(const Json& state, const std::string& pcx) {
  for (int level = 0; level <= 63; ++level) {
    bool all = true;
    for (int j = 0; j < 76 && all; ++j)
      for (int k = 0; k < 3 && all; ++k)
        all = state["dac"][j][k].integer() == Scaled(pcx, j, k, level);
    if (all) return level;
  }
  return -1;
}

// A copy of the intro cut to `keep` bytes, with `tail` appended.
std::string CopyOfIntro(const e2e::Scratch& dir, std::size_t keep, const std::string& tail) {
  std::string exe = e2e::ReadFile(kIntro);
  exe.resize(std::min(keep, exe.size()));
  fs::path p = dir.Write("myintro", exe + tail);
  fs::permissions(p, fs::perms::owner_all);
  return p.string();
}

TEST(Intro, FadesInOneLevelPerFrame) {
  e2e::Scratch dir;
  // Level 20 is set after the first frame, one more each frame after it,
  // full from frame 44 on.
  e2e::Session script;
  script.Wait(155).State("a").Wait(150).State("b").Wait(700).State("c");
  script.Key("Space").WaitExit(500);
  e2e::Result r = script.Run(kIntro, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pcx = Logo();
  struct Case {
    const char* file;
    int level;
  };
  for (const Case& c : {Case{"a", 19 + 10}, Case{"b", 19 + 21}, Case{"c", 63}}) {
    Json s = script.state(c.file);
    EXPECT_EQ(s["mode"].integer(), 0x13) << c.file;
    EXPECT_EQ(LevelOf(s, pcx), c.level) << c.file;
    // Fire palette next to the logo.
    EXPECT_EQ(s["dac"][120][0].integer(), 40) << c.file;
    EXPECT_EQ(s["dac"][160][1].integer(), 40) << c.file;
  }
}

TEST(Intro, KeyDuringTheFadeStopsItAndLeaves) {
  e2e::Scratch dir;
  e2e::Session script;
  script.Wait(155).Key("Space").Wait(10).State("held");
  script.WaitExit(500).State("end").Text("end");
  e2e::Result r = script.Run(kIntro, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  Json held = script.state("held");
  EXPECT_EQ(held["mode"].integer(), 0x13);
  // Without the key the level would have moved on to 30.
  EXPECT_EQ(LevelOf(held, Logo()), 29);
  Json end = script.state("end");
  EXPECT_TRUE(end["exited"].boolean());
  EXPECT_EQ(end["exit_status"].integer(), 0);
  EXPECT_EQ(end["mode"].integer(), 3);
  // One more fire frame, then text mode.
  EXPECT_LT(end["time_ms"].num(), 155 + 3 * 1000.0 / 70);
}

TEST(Intro, CreditsInDarkGreyThenAnEmptyLine) {
  e2e::Scratch dir;
  e2e::Session script;
  script.Wait(200).Key("Esc").WaitExit(500).Text("t").State("s");
  e2e::Result r = script.Run(kIntro, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = script.text("t");
  for (int row = 1; row <= 2; ++row) {
    int last = 80;
    while (last > 0 && e2e::CellAt(text, row, last).ch == ' ') --last;
    ASSERT_GT(last, 20) << "row " << row;
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(e2e::CellAt(text, row, col).attr, col <= last ? 0x08 : 0x07) << row << "," << col;
  }
  for (int row = 3; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(e2e::CellAt(text, row, col).ch, ' ') << row << "," << col;
      ASSERT_EQ(e2e::CellAt(text, row, col).attr, 0x07) << row << "," << col;
    }
  Json s = script.state("s");
  EXPECT_EQ(s["cursor"]["row"].integer(), 4);
  EXPECT_EQ(s["cursor"]["col"].integer(), 1);
}

TEST(Intro, FireFillsTheRowsBelowTheLogo) {
  e2e::Scratch dir;
  e2e::Session script;
  script.Wait(1000).Vram("v").Key("Space").WaitExit(500);
  e2e::Result r = script.Run(kIntro, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string v = script.vram("v");
  ASSERT_EQ(v.size(), 64000u);
  auto px = [&](int y, int x) { return static_cast<unsigned char>(v[y * 320 + x]); };
  int logo = 0;
  for (int y = 0; y < 121; ++y)
    for (int x = 0; x < 320; ++x) {
      if (y < 67 || y > 116) {
        ASSERT_EQ(px(y, x), 0) << y << "," << x;
      }
      logo += px(y, x) != 0;
    }
  EXPECT_GT(logo, 3000);
  int hot = 0;
  for (int y = 121; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_GE(px(y, x), 80) << y << "," << x;
      ASSERT_LE(px(y, x), 160) << y << "," << x;
      hot += px(y, x) > 100;
    }
    EXPECT_EQ(px(y, 319), 80) << y;
  }
  EXPECT_GT(hot, 2000);
}

TEST(Intro, NothingBehindTheImageIsAReadError) {
  e2e::Scratch dir;
  std::string exe = CopyOfIntro(dir, e2e::ReadFile(kIntro).size() - Logo().size(), "");
  e2e::Session script;
  script.WaitExit(1000).State("s");
  e2e::Result r = script.Run(exe, {}, dir.path());
  EXPECT_EQ(r.status, 100) << r.err;
  // It stops where it is, in graphics mode.
  EXPECT_EQ(script.state("s")["mode"].integer(), 0x13);
}

// A 320x200 picture in one colour, entry 1 of its palette pure red.
std::string RedPicture() {
  std::string p(128, '\0');
  p[0] = 10, p[1] = 5, p[2] = 1, p[3] = 8;
  p[8] = static_cast<char>(319 & 0xFF), p[9] = 1, p[10] = static_cast<char>(199), p[65] = 1;
  p[66] = static_cast<char>(320 & 0xFF), p[67] = 1;
  for (int line = 0; line < 200; ++line) {
    for (int i = 0; i < 5; ++i) p += "\xFF\x01";
    p += "\xC5\x01";
  }
  p += '\x0C';
  std::string palette(768, '\0');
  palette[3] = static_cast<char>(0xFC);
  return p + palette;
}

TEST(Intro, AnotherPictureAppendedToACopyIsShown) {
  e2e::Scratch dir;
  std::string exe = CopyOfIntro(dir, std::string::npos, RedPicture());
  e2e::Session script;
  script.Wait(1000).Vram("v").State("s").Key("Space").WaitExit(500);
  e2e::Result r = script.Run(exe, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string v = script.vram("v");
  ASSERT_EQ(v.size(), 64000u);
  EXPECT_EQ(v.substr(0, 121 * 320), std::string(121 * 320, '\x01'));
  Json s = script.state("s");
  EXPECT_EQ(s["dac"][1][0].integer(), 63);
  EXPECT_EQ(s["dac"][1][1].integer(), 0);
}

TEST(Intro, NoPictureRunsTheFireOnTheDefaultPalette) {
  e2e::Scratch dir;
  std::string exe =
      CopyOfIntro(dir, e2e::ReadFile(kIntro).size() - Logo().size(), std::string(2000, '\x55'));
  e2e::Session script;
  script.Wait(500).Vram("v").State("s").Key("Space").WaitExit(500).Text("t");
  e2e::Result r = script.Run(exe, {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string v = script.vram("v");
  EXPECT_EQ(v.substr(0, 121 * 320), std::string(121 * 320, '\0'));
  Json s = script.state("s");
  // Entry 120 of the default palette is not the fire's dark red.
  const Json& e = s["dac"][120];
  EXPECT_NE((std::vector<int>{e[0].integer(), e[1].integer(), e[2].integer()}),
            (std::vector<int>{40, 0, 0}));
  EXPECT_EQ(e2e::CellAt(script.text("t"), 1, 1).attr, 0x08);
}

}  // namespace

#endif
