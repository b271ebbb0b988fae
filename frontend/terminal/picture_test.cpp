#include "frontend/terminal/picture.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace frontend {
namespace {

constexpr int kW = 640, kH = 350;  // a mode 10h screen

// A sixel stream decoded back to palette indices and their colours; the
// library's buffers are given back however the test ends.
struct DecodedSixel {
  unsigned char *pixels = nullptr, *palette = nullptr;
  int w = 0, h = 0, colours = 0;
  SIXELSTATUS Decode(std::string sixel) {
    return sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                            static_cast<int>(sixel.size()), &pixels, &w, &h, &palette, &colours,
                            nullptr);
  }
  DecodedSixel() = default;
  DecodedSixel(const DecodedSixel&) = delete;
  DecodedSixel& operator=(const DecodedSixel&) = delete;
  ~DecodedSixel() {
    sixel_allocator_t* a = nullptr;
    sixel_allocator_new(&a, nullptr, nullptr, nullptr, nullptr);
    sixel_allocator_free(a, pixels);
    sixel_allocator_free(a, palette);
    sixel_allocator_unref(a);
  }
};

// The 16 EGA colours in cell-sized blocks: every edge of the picture is a
// cell edge, so nothing is lost at 8x14 cells of 80x25.
std::vector<std::uint8_t> TestPicture() {
  static const std::uint32_t ega[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::vector<std::uint8_t> rgb(kW * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint32_t c = ega[(x / 8 + y / 14 * 3) % 16];
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
    }
  return rgb;
}

const TermArea kArea{0, 0, 80, 25};

std::string Base64Decode(const std::string& in) {
  std::string out;
  int bits = 0, value = 0;
  for (char ch : in) {
    int v = ch >= 'A' && ch <= 'Z'   ? ch - 'A'
            : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26
            : ch >= '0' && ch <= '9' ? ch - '0' + 52
            : ch == '+'              ? 62
            : ch == '/'              ? 63
                                     : -1;
    if (v < 0) continue;
    value = value << 6 | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(TermPicture, KittyImageIsThePicture) {
  TermPicture picture;
  auto rgb = TestPicture();
  std::string out = picture.Image(TermGraphics::kKitty, rgb.data(), kW, kH, kArea, 8, 14);
  // Chunks "ESC _ G keys ; base64 ESC \": the first names format and size.
  std::string payload;  // the pixels
  std::map<std::string, std::string> keys;
  for (std::size_t at = out.find("\x1b_G"); at != std::string::npos;
       at = out.find("\x1b_G", at + 1)) {
    std::size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    if (semi > end) semi = end;
    std::string k = out.substr(at + 3, semi - at - 3);
    for (std::size_t p = 0; p < k.size();) {
      std::size_t comma = k.find(',', p), eq = k.find('=', p);
      if (comma == std::string::npos) comma = k.size();
      if (eq < comma && !keys.count(k.substr(p, eq - p)))
        keys[k.substr(p, eq - p)] = k.substr(eq + 1, comma - eq - 1);
      p = comma + 1;
    }
    if (semi < end) payload += Base64Decode(out.substr(semi + 1, end - semi - 1));
  }
  ASSERT_EQ(keys["s"], std::to_string(kW));
  ASSERT_EQ(keys["v"], std::to_string(kH));
  const std::string& pixels = payload;  // chunks are padded one by one
  int bpp = keys["f"] == "24" ? 3 : 4;
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kW * kH * bpp));
  for (int i = 0; i < kW * kH; ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(i) * bpp + c]),
                rgb[static_cast<std::size_t>(i) * 3 + c])
          << "pixel " << i % kW << "," << i / kW;
}

TEST(TermPicture, SixelImageIsThePicture) {
  TermPicture picture;
  auto rgb = TestPicture();
  // 80x40 cells of 8x12 pixels: a 4:3 area, which the picture fills.
  std::string out =
      picture.Image(TermGraphics::kSixel, rgb.data(), kW, kH, TermArea{0, 0, 80, 40}, 8, 12);
  std::size_t start = out.find("\x1bP");
  ASSERT_NE(start, std::string::npos);
  std::string sixel = out.substr(start);
  DecodedSixel decoded;
  ASSERT_EQ(decoded.Decode(sixel), SIXEL_OK);
  const int w = decoded.w, h = decoded.h;
  const unsigned char *pixels = decoded.pixels, *palette = decoded.palette;
  // Sixel rows come in bands of six: the picture is as tall as whole bands
  // allow, so a row may come from its neighbour, never another colour.
  // Sixel colours are percentages: 8-bit values come back within 3.
  auto same = [](const unsigned char* a, const std::uint8_t* b) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[c] - b[c]) > 3) return false;
    return true;
  };
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, 480);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* got = &palette[pixels[y * w + x] * 3];
      int sy = y * kH / h;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        int yy = std::clamp(sy + dy, 0, kH - 1);
        near = near || same(got, &rgb[(static_cast<std::size_t>(yy) * kW + x) * 3]);
      }
      wrong += !near;
    }
  EXPECT_EQ(wrong, 0);
}

// In whole cells, a terminal's area is seldom 4:3 in pixels: the sixel
// picture is the 4:3 box inside it, whatever the cells.
TEST(TermPicture, SixelPicturesKeepFourByThree) {
  struct Case {
    int cols, rows, cell_w, cell_h;
  } cases[] = {
      {80, 24, 9, 18},  {95, 35, 9, 18}, {120, 40, 7, 15}, {211, 57, 9, 19},
      {80, 25, 8, 16},  {80, 24, 6, 13},  // xterm's default font, as it answers CSI 16 t
      {80, 25, 10, 20},                   // the size taken when nothing says
  };
  TermPicture picture;
  const std::vector<std::uint8_t> white(640 * 480 * 3, 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " cells of " +
                 std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h));
    const TermArea area = FitSixelPicture(c.cols, c.rows, c.cell_w, c.cell_h);
    EXPECT_LT(area.top + area.rows, c.rows) << "the last row stays free (no scroll)";
    std::string out =
        picture.Image(TermGraphics::kSixel, white.data(), 640, 480, area, c.cell_w, c.cell_h);
    std::string sixel = out.substr(out.find("\x1bP"));
    DecodedSixel decoded;
    ASSERT_EQ(decoded.Decode(sixel), SIXEL_OK);
    const int w = decoded.w, h = decoded.h;
    const unsigned char *pixels = decoded.pixels, *palette = decoded.palette;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (palette[pixels[y * w + x] * 3] > 128) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    const double ratio = static_cast<double>(right - left + 1) / (bottom - top + 1);
    EXPECT_NEAR(ratio, 4.0 / 3.0, 4.0 / 3.0 * 0.005)
        << (right - left + 1) << "x" << (bottom - top + 1);
  }
}

TEST(TermPicture, SymbolsKeepTheColoursOfFlatAreas) {
  TermPicture picture;
  std::vector<std::uint8_t> rgb(kW * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      rgb[(static_cast<std::size_t>(y) * kW + x) * 3] = x < kW / 2 ? 0xFF : 0x00;  // red | black
  TermGrid g = picture.Symbols(rgb.data(), kW, kH, kArea);
  ASSERT_EQ(g.cols, 80);
  auto shown = [](const TermCell& c) {
    return c.ch == U' ' ? c.bg : c.ch == U'\u2588' ? c.fg : c.bg;
  };
  EXPECT_EQ(shown(g.at(12, 10)), 0xFF0000u);
  EXPECT_EQ(shown(g.at(12, 70)), 0x000000u);
}

TEST(TermPicture, FitKeepsFourToThreeAndCentres) {
  struct Case {
    int cols, rows, cw, ch;
    TermArea want;
  } cases[] = {
      {100, 30, 8, 16, {0, 10, 80, 30}},    // 800x480 px: 640x480 fits
      {80, 60, 8, 16, {15, 0, 80, 30}},     // tall: full width
      {200, 50, 10, 20, {0, 33, 133, 50}},  // 2000x1000 px: 1333x1000
  };
  for (const auto& c : cases) {
    TermArea a = FitPicture(c.cols, c.rows, c.cw, c.ch);
    EXPECT_EQ(a.cols, c.want.cols);
    EXPECT_EQ(a.rows, c.want.rows);
    EXPECT_EQ(a.left, c.want.left);
    EXPECT_EQ(a.top, c.want.top);
  }
}

// XTWINOPS answers as the key decoder collects them, for an 80x24 terminal.
TEST(TermPicture, CellSizeFromTheTerminalsAnswers) {
  struct Case {
    std::vector<std::string> answers;
    std::optional<CellSize> want;
  } cases[] = {
      {{"[6;13;6t", "[4;480;960t", "[?62;4c"}, CellSize{6, 13}},  // the cell's own first
      {{"[4;480;960t", "[6;13;6t"}, CellSize{6, 13}},
      {{"[4;481;967t"}, CellSize{12, 20}},  // the area, in whole cells
      {{"[6;0;0t", "[4;480;640t"}, CellSize{8, 20}},
      {{"[?62;4c"}, std::nullopt},  // nothing answered
      {{}, std::nullopt},
      {{"[6;13t", "[6;;6t", "[6;13;6;1t", "[6;1x;6t", "[5;13;6t", "[6;13;6"}, std::nullopt},
      {{"[6;9999999999;6t", "[6;600;6t", "[4;10;10t", "[4;0;0t"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.answers) shown += a + " ";
    SCOPED_TRACE(shown);
    const auto got = CellSizeFromAnswers(c.answers, 80, 24);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(std::pair(got->w, got->h), std::pair(c.want->w, c.want->h));
    }
  }
  EXPECT_FALSE(CellSizeFromAnswers({"[4;480;960t"}, 0, 0));
}

TEST(TermPicture, DetectionFromAnswersAndEnvironment) {
  char kitty_env[] = "KITTY_WINDOW_ID=1";
  char iterm_env[] = "TERM_PROGRAM=iTerm.app";
  char plain_env[] = "TERM=xterm-256color";
  char* kitty[] = {kitty_env, nullptr};
  char* iterm[] = {iterm_env, nullptr};
  char* plain[] = {plain_env, nullptr};
  EXPECT_EQ(DetectTermGraphics(plain, "[?62;4;22c"), TermGraphics::kSixel);
  EXPECT_EQ(DetectTermGraphics(plain, "[?64;1;2;6;22c"), TermGraphics::kSymbols);
  EXPECT_EQ(DetectTermGraphics(plain, "_Gi=31;OK[?62;c"), TermGraphics::kKitty);
  EXPECT_EQ(DetectTermGraphics(kitty, ""), TermGraphics::kKitty);
  EXPECT_EQ(DetectTermGraphics(iterm, ""), TermGraphics::kIterm);
  EXPECT_EQ(DetectTermGraphics(plain, ""), TermGraphics::kSymbols);
}

}  // namespace
}  // namespace frontend
