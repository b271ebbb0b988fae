// Primitives against renderings of small RIP test scenes by another
// renderer (the corpus, when present). The scenes use only lines, fills,
// bars, circles and arcs, so a few lines of command reading replay them;
// the pictures must agree but for a small share of pixels (arcs and line
// ends may round differently).
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"
#include "rip/graph_internal.h"

namespace {

using namespace graph;

const std::filesystem::path kTests = std::filesystem::path(QB_CORPUS_DIR) / "rip" / "test";

int Mega(const std::string& s, std::size_t at, int digits) {
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = at + i < s.size() ? s[at + i] : '0';
    v = v * 36 + (c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                  : c >= 'a' && c <= 'z' ? c - 'a' + 10
                                         : 0);
  }
  return v;
}

// Replays the drawing commands these scenes use.
void Replay(const std::string& scene) {
  std::string flat;
  for (char c : scene)
    if (c != '\r' && c != '\n') flat += c;
  std::stringstream in(flat);
  for (std::string cmd; std::getline(in, cmd, '|');) {
    while (!cmd.empty() && cmd.back() == '!') cmd.pop_back();
    if (cmd.empty()) continue;
    auto p = [&](int i) { return Mega(cmd, 1 + 2 * i, 2); };
    switch (cmd[0]) {
      case 'c':
        SetColor(p(0));
        break;
      case '=':
        SetLineStyle(Mega(cmd, 1, 2), static_cast<std::uint16_t>(Mega(cmd, 3, 4)), Mega(cmd, 7, 2));
        break;
      case 'L':
        Line(p(0), p(1), p(2), p(3));
        break;
      case 'S':
        SetFillStyle(p(0), p(1));
        break;
      case 's': {
        std::uint8_t rows[8];
        for (int i = 0; i < 8; ++i) rows[i] = static_cast<std::uint8_t>(p(i));
        SetFillPattern(rows, p(8));
        break;
      }
      case 'B':
        Bar(p(0), p(1), p(2), p(3));
        break;
      case 'Q': {
        PaletteType palette;
        for (int i = 0; i < 16; ++i) palette.colors[i] = static_cast<std::int8_t>(p(i));
        SetAllPalette(palette);
        break;
      }
      case 'C':
        Circle(p(0), p(1), p(2));
        break;
      case 'F':
        FloodFill(p(0), p(1), p(2));
        break;
      case 'V':
      case 'O':
        Ellipse(p(0), p(1), p(2), p(3), p(4), p(5));
        break;
    }
  }
}

bool ReadPng(const std::filesystem::path& path, std::vector<std::uint8_t>& rgb) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) &&
                  img.width == 640 && img.height == 350;
  png_image_free(&img);
  return ok;
}

struct Scene {
  const char* name;
  int exact_differ;  // pixels allowed to differ at all
  int far_differ;    // pixels allowed to differ with no match one pixel away
};

// Is colour `rgb` at one of the eight neighbours or the pixel itself?
bool Near(const std::vector<std::uint8_t>& img, int x, int y, const std::uint8_t* rgb) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= 640 || ny >= 350) continue;
      const std::uint8_t* p = &img[3 * (ny * 640 + nx)];
      if (p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]) return true;
    }
  return false;
}

class Corpus : public ::testing::TestWithParam<Scene> {};

TEST_P(Corpus, AgreesWithTheReference) {
  const Scene sc = GetParam();
  const auto rip = kTests / (std::string(sc.name) + ".RIP");
  if (!std::filesystem::exists(rip)) GTEST_SKIP() << "corpus not present";
  std::vector<std::uint8_t> want;
  ASSERT_TRUE(ReadPng(kTests / (std::string(sc.name) + ".png"), want));
  pc::config() = pc::Config{};
  pc::ResetMachine();
  graph::internal::ResetSurface();
  RegisterBGIdriver(EgaVgaDriver());
  int driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, "");
  std::ifstream f(rip, std::ios::binary);
  Replay(std::string(std::istreambuf_iterator<char>(f), {}));
  pc::video::Frame frame;
  pc::video::CaptureFrame(frame, 0);
  pc::video::Image got;
  pc::video::RenderFrame(frame, got);
  int differ = 0, far = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint8_t* g = &got.rgb[3 * (y * 640 + x)];
      const std::uint8_t* w = &want[3 * (y * 640 + x)];
      if (g[0] == w[0] && g[1] == w[1] && g[2] == w[2]) continue;
      ++differ;
      far += !Near(got.rgb, x, y, w) || !Near(want, x, y, g);
    }
  EXPECT_LE(differ, sc.exact_differ) << sc.name;
  EXPECT_LE(far, sc.far_differ) << sc.name;
  CloseGraph();
}

// Lines, line styles, thick lines, bars and fill patterns agree to the
// pixel. Arcs and circles may sit a pixel apart (thick ones are made
// differently); the fill scenes' one pixel is the screen's last corner,
// which the other renderer leaves out of its fills.
INSTANTIATE_TEST_SUITE_P(Scenes, Corpus,
                         ::testing::Values(Scene{"L_LINE", 0, 0}, Scene{"L_LINE2", 0, 0},
                                           Scene{"S_FILL", 0, 0}, Scene{"F_FILL1", 1, 1},
                                           Scene{"F_FILL2", 1, 1}, Scene{"C_WELL", 6000, 5},
                                           Scene{"V_ARC", 4000, 5}),
                         [](const auto& test) { return std::string(test.param.name).erase(1, 1); });

}  // namespace
