// Whole scenes through ViewRipFile on the virtual PC: the screen is looked
// at while the scene waits for Esc.
#include "rip/rip_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/clock.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/sound/speaker.h"
#include "pc/video/video.h"
#include "rip/graph_internal.h"
#include "rip/rip_commands.h"
#include "rip/rip_io.h"
#include "rip/rip_parser.h"

namespace rip {
namespace {

namespace fs = std::filesystem;

constexpr pc::kbd::Key kEsc{27, 1}, kEnter{13, 28}, kA{'a', 30};
constexpr int W = 640, H = 350;

using Screen = std::vector<std::uint8_t>;

Screen Grab() {
  Screen s(W * H);
  const std::uint8_t* v = pc::video::Vram();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int at = y * 80 + x / 8;
      const std::uint8_t bit = 0x80 >> (x & 7);
      int c = 0;
      for (int p = 0; p < 4; ++p)
        if (v[p * pc::video::kPlaneBytes + at] & bit) c |= 1 << p;
      s[y * W + x] = static_cast<std::uint8_t>(c);
    }
  return s;
}

int Px(const Screen& s, int x, int y) { return s[y * W + x]; }

// Pixels of colour c (any colour but 0 when c is -1) in a rectangle with
// inclusive corners.
int Count(const Screen& s, int x0, int y0, int x1, int y1, int c) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += c < 0 ? Px(s, x, y) != 0 : Px(s, x, y) == c;
  return n;
}

// Drive C: is a scratch folder holding the scene and its icons.
class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rip_view_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    pc::config() = pc::Config{};
    pc::config().drives[2] = dir_;
    pc::config().host_cwd = dir_;
    graph::internal::ResetSurface();
    ResetRipCommands();
    ResetRipReader();
    ResetRipIo();
    ResetRipView();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    pc::config() = pc::Config{};
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Shows `scene` as SCENE.RIP (or opens `name`); the screen at 1 s (the
  // mode set takes a while), Esc at 1.1 s; extra keys at extra_keys_at_ms_. Returns the exit status
  // (0 when the viewer returned).
  int Show(const std::string& scene, const std::string& name = "SCENE.RIP") {
    if (!scene.empty() || name == "SCENE.RIP") Put("SCENE.RIP", scene);
    pc::test_support::ScriptedHost m(5000);
    pc::dos::Init();
    console::Init();
    m.At(1000, [this] {
       shown_ = Grab();
       mode_ = pc::video::Mode();
       palette_ = pc::video::AttributePalette();
     }).Key(1100, kEsc);
    for (const pc::kbd::Key& k : extra_keys_) m.Key(extra_keys_at_ms_, k);
    const int status = m.Run([&] { ViewRipFile(name); });
    ended_ms_ = static_cast<double>(pc::Now()) / 1000;
    return status;
  }
  fs::path dir_;
  Screen shown_;
  int mode_ = 0;
  std::array<std::uint8_t, 16> palette_{};
  double ended_ms_ = 0;
  std::vector<pc::kbd::Key> extra_keys_;
  double extra_keys_at_ms_ = 500;
};

// An 8x2 icon of colour 14 (planes 3, 2 and 1 set, plane 0 clear).
const std::string kIcon("\x07\x00\x01\x00\xFF\xFF\xFF\x00\xFF\xFF\xFF\x00\x00\x00", 14);

TEST_F(Scene, PixelsTakeTheLastColourCommandAcrossScenes) {
  ASSERT_EQ(Show("!|c0C|X0A0A"), 0);
  EXPECT_EQ(Px(shown_, 10, 10), 12);
  // The next scene draws lines in the surface's colour 15, pixels still in 12.
  ASSERT_EQ(Show("!|L05050505|X0A0A"), 0);
  EXPECT_EQ(Px(shown_, 5, 5), 15);
  EXPECT_EQ(Px(shown_, 10, 10), 12);
  ASSERT_EQ(Show("!|c00|X0A0A"), 0);
  EXPECT_EQ(RipColor(), 0);
}

// One probe pixel per case: each command reaches the surface with its
// parameters in the right places.
TEST_F(Scene, CommandsDrawWithTheirParameters) {
  const struct {
    const char* scene;
    int x, y, colour;
  } cases[] = {
      {"!|R0A0A1414", 10, 25, 15},  // rectangle (10,10)-(40,40): its left edge
      {"!|R0A0A1414", 25, 25, 0},   // outline only
      {"!|B0A0A1414", 25, 25, 15},
      {"!|L0A0A1414", 25, 25, 15},
      {"!|o2S2S0A05", 109, 100, 15},  // filled oval about (100,100), radii 10 and 5
      {"!|o2S2S0A05", 100, 106, 0},
      {"!|O2S2S002I0A05", 110, 100, 15},  // arc from 0 to 90 degrees
      {"!|O2S2S002I0A05", 100, 95, 15},
      {"!|O2S2S002I0A05", 90, 100, 0},
      {"!|V2S2S002I0A05", 100, 95, 15},
      {"!|A2S2S002I0A", 100, 93, 15},  // radius 10, vertically 7
      {"!|A2S2S002I0A", 90, 100, 0},
      {"!|I2S2S002I0A", 103, 97, 15},  // pie slice: filled in its quadrant
      {"!|I2S2S002I0A", 97, 103, 0},
      {"!|i2S2S002I0A05", 103, 98, 15},
      {"!|i2S2S002I0A05", 97, 102, 0},
      {"!|C2S2S0A", 110, 100, 15},
      {"!|C2S2S0A", 100, 100, 0},
      {"!|R0A0A1414|S0104|F0F0F0F", 25, 25, 4},  // flood fill inside the rectangle
      {"!|S0C04|B0A0A1414", 25, 25, 15},         // pattern 12 refused: still solid 15
      {"!|S0B04|B0A0A1414", 24, 24, 4},          // close dots: 0x88 in the top row
      {"!|S0B04|B0A0A1414", 25, 24, 0},
      {"!|s730000000000000002|B0A0A1414", 25, 24, 2},  // user pattern: top row only
      {"!|s730000000000000002|B0A0A1414", 25, 25, 0},
      {"!|s730000000000000010|B0A0A1414", 25, 25, 15},  // colour 36 refused
      {"!|W01|L0A0A1414|L0A0A1414", 25, 25, 0},         // exclusive-or twice
      {"!|=04000101|L00001400", 16, 0, 15},             // user pattern 0001: every 16th pixel
      {"!|=04000101|L00001400", 1, 0, 0},
      {"!|=00000003|L0A0A1E0A", 20, 11, 15},           // thick
      {"!|=05000003|=00000004|L0A0A1E0A", 20, 11, 0},  // style 5, thickness 4 refused
      {"!|@0A0AH", 9, 10, 0},                          // text from its top-left corner
      {"!|c0E|v0A0A2S2S|X0000", 10, 10, 14},           // pixel relative to the viewport
      {"!|c0E|v0A0A2S2S|X0000", 0, 0, 0},
      {"!|c0E|vHSHSHSHS|X0000", 0, 0, 14},        // a viewport off the screen is ignored
      {"!|c0E|B00001414|v0A0A2S2S|E", 5, 5, 15},  // erase clears the viewport only
      {"!|c0E|B00001414|v0A0A2S2S|E", 20, 20, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_EQ(Show(c.scene), 0);
    EXPECT_EQ(Px(shown_, c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

TEST_F(Scene, TextAndPaletteCommands) {
  ASSERT_EQ(Show("!|@0A0AH"), 0);
  EXPECT_GT(Count(shown_, 10, 10, 17, 17, 15), 0);
  EXPECT_EQ(Count(shown_, 10, 18, 25, 25, 15), 0);
  ASSERT_EQ(Show("!|Y00000200|@0A0AH"), 0);  // size 2: 16x16
  EXPECT_GT(Count(shown_, 10, 18, 25, 25, 15), 0);
  // Entries of 128 and above keep their colour; "a" refuses colours above 15.
  ASSERT_EQ(Show("!|Q3K0F3K3K3K3K3K3K3K3K3K3K3K3K3K3K|a0E00|a1001"), 0);
  EXPECT_EQ(palette_[1], 15);
  EXPECT_EQ(palette_[2], 2);
  EXPECT_EQ(palette_[14], 0);
  EXPECT_EQ(palette_[15], 63);
}

TEST_F(Scene, CircleIsCorrectedForTheAspect) {
  ASSERT_EQ(Show("!|C0A0A2S"), 0);  // radius 100 about (10, 10)
  EXPECT_EQ(Px(shown_, 110, 10), 15);
  EXPECT_EQ(Px(shown_, 111, 10), 0);
  EXPECT_EQ(Px(shown_, 10, 87), 15);
  EXPECT_EQ(Px(shown_, 10, 88), 0);
}

TEST_F(Scene, PolygonsCloseAndPolylinesDoNot) {
  const struct {
    const char* scene;
    int closing_edge;
  } cases[] = {
      {"!|P030A0A1E0A0A1E", 15},  // (10,10) (50,10) (10,50), closed
      {"!|l030A0A1E0A0A1E", 0},   // the same points, open
      {"!|p030A0A1E0A0A1E", 15},  // filled and outlined
      {"!|P000A0A1E0A0A1E", 0},   // no points: nothing at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_EQ(Show(c.scene), 0);
    EXPECT_EQ(Px(shown_, 10, 30), c.closing_edge);  // on the edge from (10,50) to (10,10)
  }
  EXPECT_EQ(Px(shown_, 30, 10), 0);
  ASSERT_EQ(Show("!|p030A0A1E0A0A1E"), 0);
  EXPECT_EQ(Px(shown_, 20, 20), 15);  // inside
  EXPECT_EQ(Px(shown_, 40, 40), 0);   // outside the hypotenuse
}

// Two MegaNum digits.
std::string Mega(int v) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {digits[v / 36], digits[v % 36]};
}

// A closed wavy ring of n points about the screen's centre.
std::vector<std::pair<int, int>> Ring(int n) {
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * i / n, r = 120 + 30 * std::sin(9 * a);
    points.emplace_back(320 + static_cast<int>(r * std::cos(a)),
                        175 + static_cast<int>(r * 0.7 * std::sin(a)));
  }
  return points;
}

std::string Points(const std::vector<std::pair<int, int>>& points, std::size_t from,
                   std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += Mega(points[i].first) + Mega(points[i].second);
  return out;
}

int Differ(const Screen& a, const Screen& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST_F(Scene, APolygonOfHundredsOfPointsOverContinuedLinesIsDrawnWhole) {
  for (const int n : {409, 1295}) {  // 1295: the most a count can name
    SCOPED_TRACE(n);
    const auto ring = Ring(n);
    std::string command = "P" + Mega(n) + Points(ring, 0, ring.size());
    for (std::size_t at = 70; at < command.size(); at += 73) command.insert(at, "\\\r\n");
    ASSERT_EQ(Show("!|" + command + "|"), 0);
    const Screen outline = shown_;
    // The same figure as open pieces of at most 40 points and a closing line.
    std::string pieces = "!";
    for (std::size_t from = 0; from + 1 < ring.size(); from += 39) {
      const std::size_t to = std::min(ring.size(), from + 40);
      pieces += "|l" + Mega(static_cast<int>(to - from)) + Points(ring, from, to);
    }
    pieces += "|L" + Points(ring, ring.size() - 1, ring.size()) + Points(ring, 0, 1) + "|";
    ASSERT_EQ(Show(pieces), 0);
    EXPECT_EQ(Differ(outline, shown_), 0);
    EXPECT_EQ(Count(outline, 0, 0, 150, 80, -1), 0);  // no spikes to the corner
    // Filled, it keeps that outline and fills the inside.
    command[0] = 'p';
    ASSERT_EQ(Show("!|" + command + "|"), 0);
    for (std::size_t i = 0; i < outline.size(); ++i) {
      if (outline[i] != 0) {
        ASSERT_EQ(shown_[i], 15) << i;
      }
    }
    EXPECT_EQ(Px(shown_, 320, 175), 15);
    EXPECT_EQ(Count(shown_, 0, 0, 150, 80, -1), 0);
  }
}

TEST_F(Scene, ATruncatedPolygonDrawsOnlyThePointsPresent) {
  const auto three = Points(Ring(3), 0, 3);
  const struct {
    std::string cut, whole;  // a count promising more points; the same figure whole
  } cases[] = {
      {"P05" + three, "P03" + three},         // closes on the last point present
      {"P05" + three + "2S", "P03" + three},  // a point without its y is no point
      {"l09" + three, "l03" + three},
      {"p05" + three + "2", "p03" + three},
      {"P05" + three.substr(0, 4), ""},  // one point: nothing
      {"l05", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    ASSERT_EQ(Show("!|" + c.whole), 0);
    const Screen want = shown_;
    ASSERT_EQ(Show("!|" + c.cut), 0);
    EXPECT_EQ(Differ(want, shown_), 0);
  }
}

TEST_F(Scene, BezierStepsByAdditionAndTruncates) {
  // Count 2: t = 0, 0.5, then the end point; the middle point is (45, 67.5) -> (45, 67).
  ASSERT_EQ(Show("!|Z0000002I2I2I2I0002"), 0);
  EXPECT_EQ(Px(shown_, 45, 67), 15);
  EXPECT_EQ(Px(shown_, 45, 68), 0);
  EXPECT_EQ(Px(shown_, 90, 0), 15);
  // Count 1: a straight line from the start to the end, whatever the control points.
  ASSERT_EQ(Show("!|Z000K2I9Z009Z2I0K01"), 0);
  EXPECT_EQ(Count(shown_, 0, 20, 90, 20, 15), 91);
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, 15), 91);
  // Count 0 or below: nothing.
  for (const char* none : {"!|Z000K2I9Z009Z2I0K00", "!|Z000K2I9Z009Z2I0K0a"}) {
    ASSERT_EQ(Show(none), 0);
    EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, 0), W * H) << none;
  }
}

TEST_F(Scene, RegionCopyAlignsColumnsToBytes) {
  // Marks at columns 7, 8, 104 and 105 of row 0, copied from x 13..100 to row 20.
  ASSERT_EQ(Show("!|c0E|X0700|X0800|X2W00|X2X00|1G0D002S00000K"), 0);
  EXPECT_EQ(Px(shown_, 7, 20), 0);
  EXPECT_EQ(Px(shown_, 8, 20), 14);
  EXPECT_EQ(Px(shown_, 104, 20), 14);
  EXPECT_EQ(Px(shown_, 105, 20), 0);
  EXPECT_EQ(Px(shown_, 7, 0), 14);  // the source stays
  // An aligned right edge past the screen stops at its last column.
  ASSERT_EQ(Show("!|c0E|XHR00|1GHK00HN00000K"), 0);  // x 632..635 -> 632..639
  EXPECT_EQ(Px(shown_, 639, 20), 14);
  // A region too large for an image does nothing.
  ASSERT_EQ(Show("!|c0E|X0000|1G0000HR9H000K"), 0);
  EXPECT_EQ(Px(shown_, 0, 20), 0);
}

TEST_F(Scene, ClipboardCaptureAndPaste) {
  const struct {
    const char* scene;
    int pasted;  // colour at (100, 100)
  } cases[] = {
      {"!|c0E|X0000|1C00000101|1P2S2S00", 14},            // capture, paste
      {"!|1P2S2S00", 0},                                  // nothing captured in this scene
      {"!|c0E|X0000|1C00000101|*|1P2S2S00", 0},           // "*" empties it
      {"!|c0E|X0000|1C00000101|1C0000HR9H|1P2S2S00", 0},  // too large: empty
      {"!|c0E|X0000|1C00000101|1P2S2S01|1P2S2S01", 0},    // exclusive-or twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_EQ(Show(c.scene), 0);
    EXPECT_EQ(Px(shown_, 100, 100), c.pasted);
  }
}

TEST_F(Scene, ResetKeepsColoursAndStyles) {
  ASSERT_EQ(Show("!|c04|S0102|a040F|L00000A00|*|L00140A14|B00280A32"), 0);
  EXPECT_EQ(Px(shown_, 5, 0), 0);   // cleared
  EXPECT_EQ(Px(shown_, 5, 40), 4);  // colour kept
  EXPECT_EQ(Px(shown_, 5, 85), 2);  // fill kept
  EXPECT_EQ(palette_[4], 15);       // palette kept
}

TEST_F(Scene, IconsAreDrawnAndMayBecomeTheClipboard) {
  Put("ICON.ICN", kIcon);
  Put("SHORT.ICN", kIcon.substr(0, 10));
  fs::create_directories(dir_ / "DIR.ICN");
  ASSERT_EQ(Show("!|1I0A0A00100ICON.ICN|1P0U0U00"), 0);
  EXPECT_EQ(Count(shown_, 10, 10, 17, 11, 14), 16);
  EXPECT_EQ(Count(shown_, 30, 30, 37, 31, 14), 16);
  // Without the flag the clipboard keeps what it had.
  ASSERT_EQ(Show("!|c0A|X0000|1C00000000|1I0A0A00000ICON.ICN|1P0U0U00"), 0);
  EXPECT_EQ(Px(shown_, 30, 30), 10);
  EXPECT_EQ(Px(shown_, 31, 30), 0);
  // Missing, short, wildcard and directory names with the flag leave the clipboard empty.
  for (const char* name : {"NOPE.ICN", "SHORT.ICN", "IC*.ICN", "DIR.ICN"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Show(std::string("!|c0A|X0000|1C00000000|1I0A0A00100") + name + "|1P0U0U00"), 0);
    EXPECT_EQ(Px(shown_, 30, 30), 0);
  }
}

TEST_F(Scene, AMissingIconShowsItsNameInTheDefaultFont) {
  ASSERT_EQ(Show("!|c04|Y01000400|1I0A0A00000NOPE.ICN|L00640A64"), 0);
  EXPECT_GT(Count(shown_, 10, 10, 41, 17, 15), 20);  // "NOPE" in 8x8 cells
  EXPECT_GT(Count(shown_, 10, 18, 81, 25, 15), 20);  // "not found" below
  EXPECT_EQ(Count(shown_, 0, 26, W - 1, 100, 15), 0);
  EXPECT_EQ(Px(shown_, 5, 220), 4);  // the drawing colour is back
}

TEST_F(Scene, PlainTextGoesThroughTheTeletype) {
  // The classic subset: text cells are 8x14; a line end moves one row down
  // in the same column.
  pc::config().rip_terminal = false;
  ASSERT_EQ(Show("HELLO\r\nWORLD"), 0);
  EXPECT_GT(Count(shown_, 0, 0, 7, 13, 15), 0);     // H
  EXPECT_GT(Count(shown_, 40, 14, 47, 27, 15), 0);  // W, after the O
  EXPECT_EQ(Count(shown_, 0, 14, 39, 27, 15), 0);
  // A final CR draws nothing more.
  ASSERT_EQ(Show("AB\r"), 0);
  EXPECT_EQ(Count(shown_, 16, 0, W - 1, 27, 15), 0);
  // An empty scene reads one character 26 and draws it.
  ASSERT_EQ(Show(""), 0);
  EXPECT_GT(Count(shown_, 0, 0, 7, 13, 15), 0);
}

// Bells ring through the BIOS for the first few only, so a scene full of
// them is still drawn at once.
TEST_F(Scene, OnlyTheFirstBellsOfASceneRing) {
  ASSERT_EQ(Show(std::string(1000, '\a')), 0);  // 1000 rings would take two minutes
  int rings = 0;
  for (const auto& c : pc::speaker::Changes()) rings += c.hz != 0;
  EXPECT_EQ(rings, 8);
  EXPECT_LT(ended_ms_, 1200);
}

TEST_F(Scene, CtrlZEndsTheScene) {
  pc::config().rip_terminal = false;
  ASSERT_EQ(Show(std::string("!|L00000000\x1a|L05050505\r\nTEXT")), 0);
  EXPECT_EQ(Px(shown_, 0, 0), 15);  // the last command before it
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, 15), 1);
  // At the very start it is read once, drawn as a glyph, and nothing after it.
  ASSERT_EQ(Show(std::string("\x1a!|L2S2S2S2S")), 0);
  EXPECT_GT(Count(shown_, 0, 0, 7, 13, 15), 0);
  EXPECT_EQ(Count(shown_, 8, 0, W - 1, H - 1, 15), 0);
}

// A scene ends at the reading limit as at the end of its data: a line behind
// a long command is drawn only when the limit lies beyond it.
TEST_F(Scene, ReadingStopsAtTheSceneLimit) {
  const std::string scene = "!|" + std::string(5000, 'x') + "|L0A0A0A0A";
  struct Case {
    std::uint32_t limit;
    int pixel;
  };
  for (const Case c : {Case{0, 15}, Case{6000, 15}, Case{4096, 0}}) {
    SCOPED_TRACE(c.limit);
    SetSceneLimit(c.limit);
    ASSERT_EQ(Show(scene), 0);
    EXPECT_EQ(Px(shown_, 10, 10), c.pixel);
  }
  SetSceneLimit(0);
}

// Esc typed while a long scene is read stops the reading at the next key
// check; the scene then waits for Esc as at its end.
TEST_F(Scene, EscStopsTheReadingOfALongScene) {
  const std::string scene = "!|" + std::string(200000, 'x') + "|L0A0A0A0A";
  extra_keys_at_ms_ = 0;
  extra_keys_ = {kEsc};
  ASSERT_EQ(Show(scene), 0);
  EXPECT_EQ(mode_, pc::video::kModeEga);
  EXPECT_EQ(Px(shown_, 10, 10), 0);
  EXPECT_LT(SceneBytesRead(), 70000u);
  EXPECT_GE(ended_ms_, 1100);  // the second Esc ended the wait
  // Without a key the whole scene is read.
  extra_keys_.clear();
  ASSERT_EQ(Show(scene), 0);
  EXPECT_EQ(Px(shown_, 10, 10), 15);
}

TEST_F(Scene, OnlyEscEndsTheScene) {
  extra_keys_ = {kA, kEnter, {0, 72}};  // read and thrown away
  ASSERT_EQ(Show("!|L0A0A0A0A"), 0);
  EXPECT_EQ(mode_, pc::video::kModeEga);
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, -1), 1);
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
  EXPECT_FALSE(pc::video::CursorVisible());
  // Alt+] arrives as 0 and scan code 27, and the 27 ends the wait.
  extra_keys_ = {{0, 27}};
  ASSERT_EQ(Show("!|L0A0A0A0A"), 0);
  EXPECT_LT(ended_ms_, 1000);
}

// A style with colours label 14, shadow 0, bright 15, dark 8, surface 5,
// underline 11, corner 7 and the given flags (four digits) and bevel size,
// then a button with its face at (10,y0)-(100,y0+18).
std::string Button(const char* flags, const char* bevel, const char* orient = "02",
                   const char* y0 = "0A", const char* y1 = "0T") {
  return std::string("!|1B0000") + orient + flags + bevel + "0E000F080500000B07000000|1U0A" + y0 +
         "2T" + y1 + "0000<>Hi<>hi";
}

// Buttons drawn from their style: a few pixels each of face, bevel bands and
// corners, chisel line, sunken and recessed edges, drop shadow and label.
TEST_F(Scene, ButtonsFollowTheirStyleFlags) {
  const struct {
    std::string scene;
    int x, y, colour;
  } cases[] = {
      {Button("00LC", "03"), 50, 12, 5},   // plain + bevel 3: the face
      {Button("00LC", "03"), 50, 8, 15},   // top band bright
      {Button("00LC", "03"), 8, 20, 15},   // left band bright
      {Button("00LC", "03"), 50, 30, 8},   // bottom band dark
      {Button("00LC", "03"), 102, 20, 8},  // right band dark, from x1 on
      {Button("00LC", "03"), 7, 7, 7},     // corner diagonals in the corner colour
      {Button("00LC", "03"), 103, 7, 7},
      {Button("00LC", "03"), 102, 7, 15},  // above the top-right diagonal: bright
      {Button("00LC", "03"), 103, 8, 8},   // below it: dark
      {Button("00LC", "03"), 7, 31, 7},
      {Button("00LC", "00"), 50, 8, 0},    // bevel size 0: no bands
      {Button("007C", "00"), 50, 12, 8},   // chisel, height 19: inset 3, 2, dark line
      {Button("007C", "00"), 50, 26, 15},  // its bright twin one pixel lower right
      {Button("007C", "00"), 97, 20, 15},
      {Button("007K", "00"), 9, 20, 0},  // recess: a black ring, then dark above/left
      {Button("007K", "00"), 8, 20, 8},
      {Button("007K", "00"), 102, 20, 15},  // and bright below/right
      {Button("0PHC", "00"), 11, 20, 8},    // sunken: inverted edge inside the face
      {Button("0PHC", "00"), 99, 20, 15},
      {Button("007C", "00"), 48, 16, 14},  // label "Hi" centred: H's top-left pixel
      {Button("007C", "00", "00", "14", "1J"), 48, 27, 14},  // label above: baseline 7 up
      {Button("007C", "00", "04", "0A", "0T"), 48, 34, 14},  // below: 5 under the face
      {Button("000G", "00"), 50, 12, 0},                     // no kind of button: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_EQ(Show(c.scene), 0);
    EXPECT_EQ(Px(shown_, c.x, c.y), c.colour) << c.x << "," << c.y;
  }
  // A drop shadow in colour 0 one pixel right and down, only with its flag.
  ASSERT_EQ(Show(Button("0080", "00")), 0);
  EXPECT_GT(Count(shown_, 49, 17, 64, 23, 0), 5);
  ASSERT_EQ(Show(Button("007C", "00")), 0);
  EXPECT_EQ(Count(shown_, 49, 17, 64, 23, 0), 0);
  pc::config().rip_terminal = false;  // the classic subset draws no buttons
  ASSERT_EQ(Show(Button("00LC", "03")), 0);
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, -1), 0);
}

TEST_F(Scene, IconButtonsAndStampedClipboardButtons) {
  Put("GEM.ICN", kIcon);
  // An icon button (its extension added) with a bevel of 1 around the icon.
  ASSERT_EQ(Show("!|1B00000200HS010E000F080500000B07000000|1U0A0A00000000GEM<><>"), 0);
  EXPECT_EQ(Px(shown_, 10, 10), 14);
  EXPECT_EQ(Px(shown_, 17, 11), 14);
  EXPECT_EQ(Px(shown_, 12, 9), 15);  // the bevel above the icon
  EXPECT_EQ(Px(shown_, 12, 12), 8);  // and below it
  // Auto-stamp: the first plain button becomes the clipboard image that the
  // next one is drawn from.
  ASSERT_EQ(Show("!|1B00000200N4010E000F080100000B07000000|1U0A0A14140000<><>"
                 "|1U3C3C00000000<><>"),
            0);
  EXPECT_EQ(Px(shown_, 15, 15), 1);
  EXPECT_EQ(Px(shown_, 9, 9), 7);
  EXPECT_EQ(Px(shown_, 10, 9), 15);
  EXPECT_EQ(Px(shown_, 120, 120), 7);  // the copy: bevel and face, no new bevel
  EXPECT_EQ(Px(shown_, 121, 120), 15);
  EXPECT_EQ(Px(shown_, 125, 125), 1);
  EXPECT_EQ(Px(shown_, 119, 125), 0);
}

// Text outside commands goes into the text window with its ANSI colours.
TEST_F(Scene, TextWindowTakesAnsiText) {
  // Window of 8x8 cells from cell (10, 5); bright red A, then C on blue.
  ASSERT_EQ(Show("!|w0A05140A10\r\n\x1b[1;31mA\x1b[44mC"), 0);
  EXPECT_EQ(Px(shown_, 82, 40), 12);  // A's top row, 0x30 = columns 2 and 3
  EXPECT_EQ(Px(shown_, 80, 40), 0);
  EXPECT_EQ(Px(shown_, 88, 40), 1);  // C's cell background
  EXPECT_EQ(Count(shown_, 0, 0, 79, H - 1, -1), 0);
  // A line end goes to the window's first column, one row down; ESC [ 2 J
  // clears the window only.
  ASSERT_EQ(Show("!|B00000A0A|w0101141410\r\nXX\r\nY"), 0);
  EXPECT_GT(Count(shown_, 8, 16, 15, 23, 7), 0);  // Y in light grey at cell (1, 2)
  ASSERT_EQ(Show("!|B0000HR9P|w0101141410\r\nXX\x1b[2J"), 0);
  EXPECT_EQ(Count(shown_, 8, 8, 167, 167, -1), 0);
  EXPECT_EQ(Px(shown_, 5, 5), 15);
  // Nothing of a sequence shows: not ESC [, not ANSI music up to Ctrl-N.
  ASSERT_EQ(Show("\x1b[0;30m\x1b[MF T200 O2 L8 c\x0e\x1b[!\x1b[K"), 0);
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, -1), 0);
  pc::config().rip_terminal = false;  // the classic viewer draws them as text
  ASSERT_EQ(Show("\x1b[0;30m"), 0);
  EXPECT_GT(Count(shown_, 0, 0, W - 1, H - 1, -1), 0);
}

TEST_F(Scene, TextWindowCommands) {
  // g moves the cursor, > erases to the line's end, e clears the window,
  // a window of zeros hides text, T writes at the graphics position m set.
  ASSERT_EQ(Show("!|w0000141410|g0302\r\nZ"), 0);
  EXPECT_GT(Count(shown_, 24, 16, 31, 23, -1), 0);
  ASSERT_EQ(Show("!|B0000HR9P|w0000141410|g0302|>"), 0);
  EXPECT_EQ(Px(shown_, 23, 20), 15);
  EXPECT_EQ(Count(shown_, 24, 16, 167, 23, -1), 0);
  ASSERT_EQ(Show("!|B0000HR9P|w0000141410|e"), 0);
  EXPECT_EQ(Count(shown_, 0, 0, 167, 167, -1), 0);
  ASSERT_EQ(Show("!|w0000000000\r\nZ"), 0);
  EXPECT_EQ(Count(shown_, 0, 0, W - 1, H - 1, -1), 0);
  // A wrapping window scrolls; one that does not keeps its first line.
  ASSERT_EQ(Show("!|w0000030110\r\nA\r\nB\r\nC"), 0);
  EXPECT_EQ(Px(shown_, 0, 0), 7);  // B's top row is full from column 0; A's is not
  EXPECT_EQ(Count(shown_, 0, 16, W - 1, H - 1, -1), 0);
  ASSERT_EQ(Show("!|w0000030100\r\nA\r\nB\r\nC"), 0);
  EXPECT_EQ(Px(shown_, 0, 0), 0);
  EXPECT_EQ(Px(shown_, 2, 0), 7);
  ASSERT_EQ(Show("!|m1E1E|TA|TA"), 0);  // the second A follows the first
  EXPECT_GT(Count(shown_, 50, 50, 57, 57, 15), 0);
  EXPECT_GT(Count(shown_, 58, 50, 65, 57, 15), 0);
}

TEST_F(Scene, NamesWithoutADotAreTriedWithRip) {
  Put("PLAIN", "!|L00000000");
  EXPECT_EQ(Show("!|L01010101", "PLAIN"), 0);  // as given, when it exists
  EXPECT_EQ(Px(shown_, 0, 0), 15);
  EXPECT_EQ(Show("!|L01010101", "SCENE"), 0);  // else with .RIP
  EXPECT_EQ(Px(shown_, 1, 1), 15);
}

TEST_F(Scene, AMissingSceneEndsTheProgramAfterEnter) {
  for (const char* name : {"NOPE.RIP", "", "NOPE"}) {
    SCOPED_TRACE(name);
    pc::test_support::ScriptedHost m(5000);
    pc::dos::Init();
    console::Init();
    bool waited = false;
    m.At(1000, [&] {
       shown_ = Grab();
       waited = true;
     }).Key(1100, kEnter);
    EXPECT_EQ(m.Run([&] { ViewRipFile(name); }), 1);
    EXPECT_TRUE(waited);
    EXPECT_GT(Count(shown_, 0, 0, 15 * 8 - 1, 13, -1), 100);
    EXPECT_EQ(Count(shown_, 15 * 8, 0, W - 1, H - 1, -1),
              0);  // "File not found!" on the graphics screen
    EXPECT_EQ(pc::video::Mode(), pc::video::kModeEga);
  }
}

}  // namespace
}  // namespace rip
