// The graphics surface: primitives, settings, clipping, fills and images.
#include "rip/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "pc/config.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph_internal.h"

namespace {

using namespace graph;

constexpr int W = 640, H = 350;

int At(int x, int y) {
  const std::uint8_t* v = pc::video::Vram();
  const int at = y * 80 + x / 8;
  const std::uint8_t bit = 0x80 >> (x & 7);
  int c = 0;
  for (int p = 0; p < 4; ++p)
    if (v[p * pc::video::kPlaneBytes + at] & bit) c |= 1 << p;
  return c;
}

std::vector<std::uint8_t> Screen() {
  std::vector<std::uint8_t> s(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) s[y * W + x] = static_cast<std::uint8_t>(At(x, y));
  return s;
}

class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::config() = pc::Config{};
    pc::ResetMachine();
    graph::internal::ResetSurface();
    ASSERT_GE(RegisterBGIdriver(EgaVgaDriver()), 0);
    for (auto image :
         {GothicFontImage(), SansSerifFontImage(), SmallFontImage(), TriplexFontImage()})
      ASSERT_GE(RegisterBGIfont(image), 0);
    int driver = VGA, mode = VGAMed;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  void TearDown() override { CloseGraph(); }
};

TEST_F(Graph, InitGraphSetsMode10hAndDefaults) {
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeEga);
  EXPECT_EQ(GetColor(), 15);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, 15);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.font, DefaultFont);
  EXPECT_EQ(text.charsize, 1);
  EXPECT_EQ(text.vert, TopText);
  const std::array<std::uint8_t, 16> palette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(pc::video::AttributePalette(), palette);
  CloseGraph();
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
}

TEST_F(Graph, DetectGraphFollowsTheAdapter) {
  struct Case {
    pc::Adapter adapter;
    int driver;
  } cases[] = {{pc::Adapter::Vga, VGA}, {pc::Adapter::Ega, EGA}, {pc::Adapter::Cga, CGA}};
  for (const Case& c : cases) {
    pc::config().adapter = c.adapter;
    int driver = -99, mode = -99;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, c.driver);
  }
  // On an EGA the viewer still asks for VGA mode 1 and gets the same screen.
  pc::config().adapter = pc::Adapter::Ega;
  int driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeEga);
}

TEST(GraphStart, FailuresReportTheirCodes) {
  pc::config() = pc::Config{};
  pc::ResetMachine();
  graph::internal::ResetSurface();
  RegisterBGIdriver(EgaVgaDriver());
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_EQ(GraphResult(), grOk);  // reading resets it
  driver = CGA, mode = CGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
  EXPECT_EQ(GraphErrorMsg(grFileNotFound), "Device driver file not found (CGA.BGI)");
  EXPECT_LT(RegisterBGIdriver(std::vector<std::uint8_t>{1, 2, 3}), 0);
  EXPECT_LT(RegisterBGIfont(std::vector<std::uint8_t>{'P', 'K', 0x1A}), 0);
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
}

TEST(GraphStart, ErrorMessages) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "No error"},
               {-1, "(BGI) graphics not installed"},
               {-2, "Graphics hardware not detected"},
               {-6, "Out of memory in scan fill"},
               {-7, "Out of memory in flood fill"},
               {-10, "Invalid graphics mode for selected driver"},
               {-14, "Invalid font number"},
               {-18, "Invalid version"},
               {-15, "Graphics error (-15)"},
               {5, "Graphics error (5)"}};
  for (const Case& c : cases) EXPECT_EQ(GraphErrorMsg(c.code), c.text) << c.code;
}

TEST_F(Graph, CircleKeepsTheAspectRatio) {
  Circle(320, 175, 100);
  int top = H, bottom = -1, left = W, right = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (At(x, y))
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
        right = std::max(right, x);
  EXPECT_EQ(top, 98);
  EXPECT_EQ(bottom, 252);
  EXPECT_EQ(left, 220);
  EXPECT_EQ(right, 420);
  EXPECT_EQ(At(320, 175), 0);  // an outline only
}

TEST_F(Graph, ArcCoversOnlyItsAngles) {
  Arc(320, 175, 0, 90, 50);  // the upper right quarter
  EXPECT_EQ(At(370, 175), 15);
  EXPECT_EQ(At(320, 175 - 38), 15);
  for (int y = 176; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(At(x, y), 0) << x << "," << y;
  for (int x = 0; x < 319; ++x)
    for (int y = 0; y < H; ++y) ASSERT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(Graph, FilledShapesFillInsideTheOutline) {
  SetFillStyle(SolidFill, 4);
  SetColor(14);
  FillEllipse(100, 100, 30, 20);
  EXPECT_EQ(At(100, 100), 4);
  EXPECT_EQ(At(130, 100), 14);
  EXPECT_EQ(At(100, 80), 14);
  EXPECT_EQ(At(131, 100), 0);
  PieSlice(300, 100, 0, 90, 40);  // the upper right quarter
  EXPECT_EQ(At(310, 95), 4);
  EXPECT_EQ(At(290, 95), 0);
  EXPECT_EQ(At(310, 105), 0);
  Sector(500, 100, 180, 270, 40, 30);  // lower left
  EXPECT_EQ(At(490, 105), 4);
  EXPECT_EQ(At(510, 105), 0);
  const PointType tri[] = {{10, 200}, {60, 200}, {10, 250}};
  FillPoly(3, tri);
  EXPECT_EQ(At(20, 210), 4);
  EXPECT_EQ(At(10, 225), 14);
  EXPECT_EQ(At(55, 245), 0);
}

TEST_F(Graph, FillPolyCopesWithSelfIntersectingAndDegeneratePolygons) {
  SetFillStyle(SolidFill, 2);
  SetColor(2);
  const PointType bowtie[] = {{100, 100}, {200, 200}, {200, 100}, {100, 200}};
  FillPoly(4, bowtie);
  EXPECT_EQ(At(150, 110), 0);  // between the wings (even-odd)
  EXPECT_EQ(At(110, 150), 2);
  EXPECT_EQ(At(190, 150), 2);
  const PointType line[] = {{10, 10}, {50, 10}, {30, 10}};
  FillPoly(3, line);
  EXPECT_EQ(At(30, 10), 2);
  EXPECT_EQ(At(30, 11), 0);
  const PointType huge[] = {{-2000000000, 5}, {2000000000, 5}, {0, 2000000000}};
  FillPoly(3, huge);  // must not overflow or hang
  FillPoly(0, nullptr);
  FillPoly(1, bowtie);
}

TEST_F(Graph, LineStylesRunBitZeroFirst) {
  struct Case {
    int style;
    std::uint16_t user;
    std::uint16_t bits;
  } cases[] = {{SolidLn, 0, 0xFFFF},  {DottedLn, 0, 0xCCCC},       {CenterLn, 0, 0xFC78},
               {DashedLn, 0, 0xF8F8}, {UserBitLn, 0x0001, 0x0001}, {UserBitLn, 0x8421, 0x8421}};
  int y = 10;
  for (const Case& c : cases) {
    SetLineStyle(c.style, c.user, NormWidth);
    Line(5, y, 5 + 39, y);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(At(5 + i, y) != 0, ((c.bits >> (i & 15)) & 1) != 0)
          << "style " << c.style << " pixel " << i;
    // Vertical lines walk the pattern the same way.
    Line(300 + y, 100, 300 + y, 139);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(At(300 + y, 100 + i) != 0, ((c.bits >> (i & 15)) & 1) != 0);
    y += 10;
  }
}

TEST_F(Graph, ThicknessThreeIsThreePixelsAcross) {
  struct Case {
    int thickness;
    int rows;
  } cases[] = {{1, 1}, {3, 3}, {0, 1}, {2, 1}};
  int y = 20;
  for (const Case& c : cases) {
    SetLineStyle(SolidLn, 0, c.thickness);
    Line(10, y, 100, y + 2);
    int rows = 0;
    for (int yy = y - 3; yy <= y + 5; ++yy) rows += At(10, yy) != 0;
    EXPECT_EQ(rows, c.rows) << c.thickness;
    y += 20;
  }
  LineSettingsType line;
  GetLineSettings(line);
  SetLineStyle(5, 0, 1);
  SetLineStyle(0, 0, 4);
  LineSettingsType after;
  GetLineSettings(after);
  EXPECT_EQ(after.linestyle, line.linestyle);
  EXPECT_EQ(after.thickness, line.thickness);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Graph, XorTwiceRestores) {
  SetFillStyle(HatchFill, 5);
  Bar(50, 50, 400, 300);
  const auto before = Screen();
  SetWriteMode(XORPut);
  SetColor(9);
  const PointType poly[] = {{10, 10}, {600, 40}, {300, 340}, {20, 200}};
  for (int pass = 0; pass < 2; ++pass) {
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(0, 0, 639, 349);
    LineTo(320, 10);
    Rectangle(100, 100, 200, 150);
    DrawPoly(4, poly);
    if (pass == 0) {
      EXPECT_NE(Screen(), before);
    }
    MoveTo(0, 0);
  }
  EXPECT_EQ(Screen(), before);
  // Other write modes draw as copy.
  SetWriteMode(3);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(1);
  Line(60, 60, 60, 60);
  EXPECT_EQ(At(60, 60), 1);
}

// The look of a standard fill, as its name describes it: how many pixels of
// its 8x8 tile are set, and how the tile is built. Read from the screen, so
// the test does not restate the pattern table.
enum class Shape {
  kPlain,      // all one colour
  kRows,       // every row all set or all clear: horizontal lines
  kSlash,      // every pixel as its neighbour down and to the left: lines "/"
  kBackslash,  // as its neighbour down and to the right: lines "\"
  kGrid,       // set where its row or its column is all set
  kCross,      // "/" and "\" crossing: symmetric left to right, top to bottom, and diagonally
  kChecks,     // every row the inverse of the one above
  kDots,       // single pixels (none touch, not even at a corner) in staggered rows: each
               // row of dots is the one two rows above moved by half the dots' spacing
};
struct FillLook {
  int style, set;
  Shape shape;
};
constexpr FillLook kFillLooks[] = {
    {EmptyFill, 0, Shape::kPlain},          {SolidFill, 64, Shape::kPlain},
    {LineFill, 32, Shape::kRows},           {LtSlashFill, 8, Shape::kSlash},
    {SlashFill, 24, Shape::kSlash},         {BkSlashFill, 32, Shape::kBackslash},
    {LtBkSlashFill, 32, Shape::kBackslash}, {HatchFill, 28, Shape::kGrid},
    {XHatchFill, 16, Shape::kCross},        {InterleaveFill, 32, Shape::kChecks},
    {WideDotFill, 4, Shape::kDots},         {CloseDotFill, 8, Shape::kDots},
};

using Tile = std::array<std::array<bool, 8>, 8>;

bool HasShape(const Tile& t, Shape shape) {
  auto at = [&t](int x, int y) { return t[y & 7][x & 7]; };
  auto row_full = [&](int y) {
    for (int x = 0; x < 8; ++x)
      if (!at(x, y)) return false;
    return true;
  };
  auto column_full = [&](int x) {
    for (int y = 0; y < 8; ++y)
      if (!at(x, y)) return false;
    return true;
  };
  int most_in_a_row = 1;
  for (const auto& row : t)
    most_in_a_row =
        std::max(most_in_a_row, static_cast<int>(std::count(row.begin(), row.end(), true)));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool v = at(x, y);
      bool ok = true;
      switch (shape) {
        case Shape::kPlain:
          ok = v == at(0, 0);
          break;
        case Shape::kRows:
          ok = v == at(0, y);
          break;
        case Shape::kSlash:
          ok = v == at(x - 1, y + 1);
          break;
        case Shape::kBackslash:
          ok = v == at(x + 1, y + 1);
          break;
        case Shape::kGrid:
          ok = v == (row_full(y) || column_full(x));
          break;
        case Shape::kCross:
          ok = v == at(7 - x, y) && v == at(x, 7 - y) && v == at(y, x);
          break;
        case Shape::kChecks:
          ok = v != at(x, y + 1);
          break;
        case Shape::kDots:
          ok = v == at(x + 4 / most_in_a_row, y + 2);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (v && (dx || dy) && at(x + dx, y + dy)) ok = false;
          break;
      }
      if (!ok) return false;
    }
  return true;
}

TEST_F(Graph, StandardFillsLookAsTheirNamesSay) {
  SetBkColor(2);
  for (const FillLook& look : kFillLooks) {
    SCOPED_TRACE(::testing::Message() << "fill style " << look.style);
    ClearDevice();
    SetFillStyle(look.style, 11);
    Bar(0, 0, 7, 7);
    Tile tile{};
    int set = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_TRUE(At(x, y) == 11 || At(x, y) == 2) << x << "," << y;
        set += tile[y][x] = At(x, y) == 11;
      }
    EXPECT_EQ(set, look.set);
    EXPECT_TRUE(HasShape(tile, look.shape));
    // A bar off the byte grid shows the same tile where it lies: the
    // pattern belongs to the screen, not to the bar.
    const int x0 = 43, y0 = 37;
    Bar(x0, y0, x0 + 20, y0 + 20);
    for (int y = y0; y <= y0 + 20; ++y)
      for (int x = x0; x <= x0 + 20; ++x)
        ASSERT_EQ(At(x, y), tile[y & 7][x & 7] ? 11 : 2) << x << "," << y;
  }
}

TEST_F(Graph, AUserFillPatternPutsItsRowsOnScreen) {
  SetBkColor(2);
  const std::uint8_t user[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  SetFillPattern(user, 11);
  const int x0 = 3, y0 = 5;  // not on a byte boundary: the pattern is screen-aligned
  Bar(x0, y0, x0 + 20, y0 + 20);
  for (int y = y0; y <= y0 + 20; ++y)
    for (int x = x0; x <= x0 + 20; ++x) {
      const bool set = user[y & 7] & (0x80 >> (x & 7));
      ASSERT_EQ(At(x, y), set ? 11 : 2) << x << "," << y;
    }
}

TEST_F(Graph, RefusedSettingsKeepTheOldOnes) {
  SetFillStyle(LineFill, 3);
  SetFillStyle(12, 3);  // the user pattern only through SetFillPattern
  EXPECT_EQ(GraphResult(), grError);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, LineFill);
  const std::uint8_t rows[8] = {};
  SetFillPattern(rows, 16);
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, LineFill);
  SetBkColor(16);
  EXPECT_EQ(GetBkColor(), 0);
  SetColor(0x1FF);
  EXPECT_EQ(GetColor(), 0xFF);
  SetPalette(16, 1);
  SetPalette(3, -1);
  SetPalette(3, 0x80);
  EXPECT_EQ(pc::video::AttributePalette()[3], 3);
  SetBkColor(5);
  SetPalette(0, 9);
  EXPECT_EQ(pc::video::AttributePalette()[0], 9);
  EXPECT_EQ(GetBkColor(), 0);
  PaletteType all;
  all.size = 3;
  all.colors[0] = -1, all.colors[1] = 40, all.colors[2] = -5;
  SetBkColor(5);
  SetAllPalette(all);
  EXPECT_EQ(pc::video::AttributePalette()[0], 9);
  EXPECT_EQ(pc::video::AttributePalette()[1], 40);
  EXPECT_EQ(pc::video::AttributePalette()[2], 2);
  EXPECT_EQ(GetBkColor(), 5);
  ViewPortType view;
  SetViewPort(10, 10, 640, 100, true);
  SetViewPort(10, 10, 5, 100, true);
  SetViewPort(-1, 10, 50, 100, true);
  GetViewSettings(view);
  EXPECT_EQ(view.x1, 0);
  EXPECT_EQ(view.x2, 639);
}

TEST_F(Graph, EveryPrimitiveIsClippedToTheViewport) {
  const std::uint8_t user[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const PointType poly[] = {{-100, -50}, {60, 40}, {50, 400}};
  std::vector<std::uint8_t> icon(ImageSize(0, 0, 399, 99), 0xFF);
  icon[0] = 143, icon[1] = 1, icon[2] = 99, icon[3] = 0;  // 400 x 100, all colour 15
  const std::vector<std::pair<const char*, std::function<void()>>> prims = {
      {"Line", [] { Line(-50, -50, 500, 300); }},
      {"LineTo",
       [] {
         MoveTo(-10, 40);
         LineTo(900, 40);
       }},
      {"Rectangle", [] { Rectangle(-5, -5, 50, 150); }},
      {"Bar", [] { Bar(-20, -20, 300, 300); }},
      {"DrawPoly", [&] { DrawPoly(3, poly); }},
      {"FillPoly", [&] { FillPoly(3, poly); }},
      {"Circle", [] { Circle(50, 50, 60); }},
      {"Arc", [] { Arc(50, 50, 30, 300, 80); }},
      {"PieSlice", [] { PieSlice(0, 0, 0, 359, 120); }},
      {"Ellipse", [] { Ellipse(50, 50, 0, 360, 70, 40); }},
      {"FillEllipse", [] { FillEllipse(50, 50, 120, 70); }},
      {"Sector", [] { Sector(90, 90, 45, 300, 150, 90); }},
      {"FloodFill", [] { FloodFill(50, 50, 14); }},
      {"PutPixel",
       [] {
         PutPixel(-1, 5, 15);
         PutPixel(100, 5, 15);
         PutPixel(30, 30, 15);
       }},
      {"OutTextXY font 0",
       [] {
         SetTextStyle(0, 0, 4);
         OutTextXY(60, 60, "WXYZ");
       }},
      {"OutTextXY stroked",
       [] {
         SetTextStyle(1, 0, 10);
         OutTextXY(-20, -10, "Wide text");
       }},
      {"OutTextXY vertical",
       [] {
         SetTextStyle(3, 1, 6);
         OutTextXY(40, -30, "Upwards");
       }},
      {"ClearViewPort",
       [] {
         SetBkColor(3);
         ClearViewPort();
       }},
      {"thick lines",
       [] {
         SetLineStyle(SolidLn, 0, ThickWidth);
         Rectangle(0, 0, 99, 99);
         Circle(50, 50, 50);
       }},
      {"user fill",
       [&] {
         SetFillPattern(user, 13);
         Bar(-5, -5, 200, 200);
       }},
  };
  for (const auto& [name, draw] : prims) {
    GraphDefaults();
    ClearDevice();
    SetViewPort(200, 100, 299, 199, true);
    SetColor(15);
    SetFillStyle(SolidFill, 12);
    draw();
    int inside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool in = x >= 200 && x <= 299 && y >= 100 && y <= 199;
        if (in)
          inside += At(x, y) != 0;
        else
          ASSERT_EQ(At(x, y), 0) << name << " drew at " << x << "," << y;
      }
    EXPECT_GT(inside, 0) << name;
  }
  // Images are clipped to the screen, not to the viewport.
  GraphDefaults();
  ClearDevice();
  SetViewPort(200, 100, 299, 199, true);
  PutImage(0, 0, icon, CopyPut);
  EXPECT_EQ(At(599, 199), 15);
  EXPECT_EQ(At(199, 100), 0);
}

TEST_F(Graph, ClippedLinesKeepTheirPixelsAndPattern) {
  struct Case {
    int x1, y1, x2, y2;
    int style;
  } cases[] = {{-300, -200, 900, 500, SolidLn},   {900, 20, -300, 330, CenterLn},
               {250, -400, 260, 800, DottedLn},   {640, 349, 0, 0, DashedLn},
               {-5000, 170, 5000, 180, CenterLn}, {100, 100, 100, 100, SolidLn}};
  for (const Case& c : cases) {
    SetLineStyle(c.style, 0, NormWidth);
    ClearDevice();
    Line(c.x1, c.y1, c.x2, c.y2);
    const auto whole = Screen();
    ClearDevice();
    SetViewPort(90, 60, 310, 250, true);
    Line(c.x1 - 90, c.y1 - 60, c.x2 - 90, c.y2 - 60);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool in = x >= 90 && x <= 310 && y >= 60 && y <= 250;
        ASSERT_EQ(At(x, y), in ? whole[y * W + x] : 0)
            << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
    SetViewPort(0, 0, 639, 349, true);
  }
  // Extreme end points take no longer than short lines.
  Line(-2147483647, -2147483647, 2147483647, 2147483600);
  Line(2147483647, 5, -2147483647, 7);
}

TEST_F(Graph, PutImageIsClippedToTheScreen) {
  const unsigned size = ImageSize(0, 0, 99, 99);
  std::vector<std::uint8_t> image(size, 0xFF);
  image[0] = 99, image[1] = 0, image[2] = 99, image[3] = 0;
  struct Case {
    int x, y;
    int rows;  // rows drawn, 0 = nothing
  } cases[] = {{600, 0, 0}, {540, 0, 100}, {0, 300, 50}, {-1, 0, 0},
               {0, -1, 0},  {0, 349, 1},   {0, 350, 0}};
  for (const Case& c : cases) {
    ClearDevice();
    PutImage(c.x, c.y, image, CopyPut);
    int rows = 0;
    for (int y = 0; y < H; ++y) rows += At(std::max(c.x, 0) + 50, y) != 0;
    EXPECT_EQ(rows, c.rows) << c.x << "," << c.y;
  }
  // Short buffers, headers beyond the limit and unknown modes draw nothing.
  ClearDevice();
  PutImage(0, 0, std::span(image).first(size - 3), CopyPut);
  std::vector<std::uint8_t> big(70000, 0xFF);
  big[0] = 0x7F, big[1] = 2, big[2] = 0xCC, big[3] = 0;  // 640 x 205
  PutImage(0, 0, big, CopyPut);
  PutImage(0, 0, image, 5);
  EXPECT_EQ(Screen(), std::vector<std::uint8_t>(W * H, 0));
}

TEST(GraphImage, ImageSizeLimits) {
  struct Case {
    int x1, y1, x2, y2;
    unsigned size;
  } cases[] = {{0, 0, 639, 204, 0}, {0, 0, 639, 199, 64006}, {0, 0, 0, 0, 10},
               {0, 0, 7, 0, 10},    {0, 0, 8, 0, 14},        {7, 3, 0, 0, 22},
               {639, 349, 0, 0, 0}, {0, 0, 639, 203, 65286}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
}

TEST_F(Graph, GetImagePutImageRoundTripPerMode) {
  std::mt19937 rng(7);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 45; ++x) PutPixel(x + 3, y + 5, static_cast<int>(rng() % 16));
  std::vector<std::uint8_t> buf(ImageSize(3, 5, 47, 44));
  GetImage(47, 44, 3, 5, buf);  // corners in any order
  EXPECT_EQ(buf[0], 44);
  EXPECT_EQ(buf[2], 39);
  struct Case {
    int mode;
    std::function<int(int, int)> expect;
  } cases[] = {{CopyPut, [](int s, int) { return s; }},
               {XORPut, [](int s, int d) { return s ^ d; }},
               {OrPut, [](int s, int d) { return s | d; }},
               {AndPut, [](int s, int d) { return s & d; }},
               {NotPut, [](int s, int) { return ~s & 15; }}};
  for (const Case& c : cases) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 45; ++x) PutPixel(300 + x, 200 + y, (x * 3 + y) % 16);
    PutImage(300, 200, buf, c.mode);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 45; ++x)
        ASSERT_EQ(At(300 + x, 200 + y), c.expect(At(3 + x, 5 + y), (x * 3 + y) % 16))
            << "mode " << c.mode;
  }
  // A buffer too short for the rectangle is left alone.
  std::vector<std::uint8_t> small(20, 0xAB);
  GetImage(0, 0, 100, 100, small);
  EXPECT_EQ(small, std::vector<std::uint8_t>(20, 0xAB));
}

TEST_F(Graph, FloodFillOfARing) {
  SetColor(15);
  Circle(320, 175, 100);
  Circle(320, 175, 50);
  SetFillStyle(SolidFill, 4);
  FloodFill(320 + 75, 175, 15);  // between the circles
  EXPECT_EQ(At(320 + 75, 175), 4);
  EXPECT_EQ(At(320 - 75, 175), 4);
  EXPECT_EQ(At(320, 175 - 58), 4);
  EXPECT_EQ(At(320, 175), 0);  // the hole
  EXPECT_EQ(At(10, 10), 0);    // outside
  EXPECT_EQ(GraphResult(), grOk);
  // From a border pixel nothing happens.
  const auto before = Screen();
  FloodFill(420, 175, 15);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Graph, FloodFillOfAMazeWithAPattern) {
  // A serpentine corridor: walls with gaps at alternating ends, and one
  // sealed room at the bottom.
  SetColor(1);
  Rectangle(100, 50, 400, 300);
  for (int i = 1; i < 10; ++i) {
    const int y = 50 + i * 22;
    if (i % 2)
      Line(100, y, 380, y);
    else
      Line(120, y, 400, y);
  }
  Line(100, 270, 400, 270);  // seals the last room
  // Something of another colour inside: it is filled over, it does not bound.
  SetColor(9);
  Line(200, 60, 250, 60);
  SetFillStyle(XHatchFill, 6);
  FloodFill(110, 60, 1);
  for (int y = 51; y < 270; ++y)
    for (int x = 101; x < 400; ++x) {
      const int c = At(x, y);
      if (c == 1) continue;
      static constexpr std::uint8_t kX[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
      ASSERT_EQ(c, (kX[y & 7] & (0x80 >> (x & 7))) ? 6 : 0) << x << "," << y;
    }
  for (int y = 271; y < 300; ++y)
    for (int x = 101; x < 400; ++x) ASSERT_EQ(At(x, y), 0);
  EXPECT_EQ(At(50, 20), 0);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(Graph, FloodFillOfTheWholeScreenWithAFillColourEqualToTheBorder) {
  // Pattern pixels in the border colour must not stop or loop the fill.
  SetFillStyle(InterleaveFill, 7);
  FloodFill(5, 5, 7);
  int sevens = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) sevens += At(x, y) == 7;
  EXPECT_EQ(sevens, W * H / 2);
}

TEST_F(Graph, FloodFillDoesNotClimbThroughTheEdgeColumns) {
  // Walls across the screen leave one-pixel gaps: at the left edge, in the
  // middle, at the right edge; and, in the viewport, at its edge.
  SetColor(15);
  Line(1, 50, 639, 50);    // gap at x 0
  Line(0, 100, 638, 100);  // gap at x 639
  Line(0, 150, 300, 150);  // gap at x 301
  Line(302, 150, 639, 150);
  SetFillStyle(SolidFill, 4);
  FloodFill(320, 75, 15);
  EXPECT_EQ(At(320, 75), 4);
  EXPECT_EQ(At(0, 75), 4);  // the edge columns themselves are filled
  EXPECT_EQ(At(639, 75), 4);
  EXPECT_EQ(At(0, 50), 0);  // but not climbed through
  EXPECT_EQ(At(320, 25), 0);
  EXPECT_EQ(At(639, 100), 0);
  EXPECT_EQ(At(320, 125), 0);
  FloodFill(320, 125, 15);  // the middle gap does let it through
  EXPECT_EQ(At(301, 150), 4);
  EXPECT_EQ(At(320, 200), 4);
  // Along the top and bottom rows a gap is passed sideways.
  ClearDevice();
  Line(100, 1, 100, 349);
  FloodFill(50, 200, 15);
  EXPECT_EQ(At(150, 200), 4);
  // The same at a viewport's edge.
  ClearDevice();
  SetViewPort(100, 100, 199, 199, true);
  Line(1, 50, 99, 50);
  FloodFill(50, 75, 15);
  EXPECT_EQ(GetPixel(0, 75), 4);
  EXPECT_EQ(GetPixel(50, 25), 0);
}

TEST_F(Graph, FloodFillGivesUpWhenItsWorkListRunsOut) {
  // A grid of border dots leaves a run of one pixel between every two dots:
  // far more pending runs than the work list holds.
  for (int y = 1; y < H; y += 2)
    for (int x = 1; x < W; x += 2) PutPixel(x, y, 15);
  SetFillStyle(SolidFill, 2);
  FloodFill(0, 0, 15);
  EXPECT_EQ(GraphResult(), grNoFloodMem);
  EXPECT_EQ(At(0, 0), 2);  // what it found is filled
}

TEST_F(Graph, BitmapTextSizes) {
  struct Case {
    int size, drawn;
  } cases[] = {{1, 1}, {0, 1}, {3, 3}, {10, 10}, {15, 10}};
  for (const Case& c : cases) {
    SetTextStyle(DefaultFont, HorizDir, c.size);
    EXPECT_EQ(TextHeight("A"), 8 * c.drawn) << c.size;
    EXPECT_EQ(TextWidth("AB"), 16 * c.drawn) << c.size;
  }
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(0, 0, "\xDB");  // the full block: 16 x 16 pixels
  EXPECT_EQ(At(0, 0), 15);
  EXPECT_EQ(At(15, 15), 15);
  EXPECT_EQ(At(16, 0), 0);
  EXPECT_EQ(At(0, 16), 0);
}

// Justification and the viewport move a text's corner or a pixel past the
// ends of int without overflowing; nothing that far off shows.
TEST_F(Graph, JustifiedTextAtTheEndsOfTheCoordinatesDrawsNothing) {
  for (int font : {DefaultFont, TriplexFont}) {
    for (int dir : {HorizDir, VertDir}) {
      SetTextStyle(font, dir, 4);
      SetTextJustify(RightText, BottomText);
      OutTextXY(INT_MIN + 1, INT_MIN + 1, "AB");
      SetTextJustify(LeftText, TopText);
      OutTextXY(INT_MAX - 1, INT_MAX - 1, "AB");
    }
  }
  SetViewPort(200, 100, 639, 349, true);  // pixels too, past a viewport's corner
  PutPixel(INT_MAX - 100, INT_MAX - 100, 15);
  int ink = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ink += At(x, y) != 0;
  EXPECT_EQ(ink, 0);
}

TEST_F(Graph, StrokedFontsAreBuiltIn) {
  for (int font = 1; font <= 4; ++font) {
    SetTextStyle(font, HorizDir, 4);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, font);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_GT(TextHeight("A"), 8);
    ClearDevice();
    OutTextXY(10, 10, "Hello");
    int ink = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x) ink += At(x, y) != 0;
    EXPECT_GT(ink, 30) << font;
  }
  // Larger sizes are larger.
  SetTextStyle(TriplexFont, HorizDir, 1);
  const int w1 = TextWidth("Aag123"), h1 = TextHeight("A");
  SetTextStyle(TriplexFont, HorizDir, 8);
  EXPECT_GT(TextWidth("Aag123"), 3 * w1);
  EXPECT_GT(TextHeight("A"), 3 * h1);
}

TEST_F(Graph, UnavailableFontsFallBackToTheBitmapFont) {
  struct Case {
    int font, direction;
    int code;
  } cases[] = {{5, HorizDir, grFontNotFound},
               {10, VertDir, grFontNotFound},
               {11, HorizDir, grInvalidFontNum}};
  for (const Case& c : cases) {
    SetTextStyle(c.font, c.direction, 4);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, DefaultFont);
    EXPECT_EQ(t.charsize, 1);
    EXPECT_EQ(t.direction, c.direction);
    EXPECT_EQ(GraphResult(), c.code);
    EXPECT_EQ(TextHeight("x"), 8);
  }
  SetTextStyle(5, HorizDir, 4);
  EXPECT_EQ(GraphErrorMsg(GraphResult()), "Font file not found (SCRI.CHR)");
}

TEST_F(Graph, VerticalTextIsTurnedCounterClockwise) {
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(100, 50, "\xDF");  // upper half block: its top is to the left
  int left = 0, right = 0;
  for (int y = 40; y < 70; ++y)
    for (int x = 80; x < 120; ++x)
      if (At(x, y)) (x < 96 ? left : right)++;
  EXPECT_EQ(left + right, 32);
  // Upper half of the glyph (rows 0-3) lands in the left columns.
  EXPECT_EQ(At(92, 50), 15);
  EXPECT_EQ(At(96, 50), 0);
}

}  // namespace
