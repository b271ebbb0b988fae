#include "frontend/window/scaling.h"

#include <gtest/gtest.h>

#include <set>

namespace frontend {
namespace {

pc::video::Image Grey(int w, int h, std::initializer_list<int> values) {
  pc::video::Image img{w, h, {}};
  for (int v : values)
    for (int c = 0; c < 3; ++c) img.rgb.push_back(static_cast<std::uint8_t>(v));
  return img;
}

std::vector<int> Row(const pc::video::Image& img, int y) {
  std::vector<int> row;
  for (int x = 0; x < img.width; ++x) row.push_back(img.rgb[(y * img.width + x) * 3]);
  return row;
}

TEST(Scaling, PlansTheFourByThreeTargetAndTheSmallestWholeFactorsReachingIt) {
  struct Case {
    Scaling mode;
    int src_w, src_h, out_w, out_h;
    ScalePlan plan;
  } cases[] = {
      // Text mode full screen on 1920x1080: 1440x1080 centred, enlarged 2x3 then reduced.
      {Scaling::Sharp, 720, 400, 1920, 1080, {{240, 0, 1440, 1080}, 2, 3, true}},
      // Exactly twice the pixels: nothing to filter.
      {Scaling::Sharp, 640, 480, 1280, 960, {{0, 0, 1280, 960}, 2, 2, false}},
      // A tall drawable: the picture sits in the middle.
      {Scaling::Sharp, 640, 480, 640, 1000, {{0, 260, 640, 480}, 1, 1, false}},
      // Below 2x the first step still doubles (a floor factor would be 1 and blur).
      {Scaling::Sharp, 720, 400, 1000, 750, {{0, 0, 1000, 750}, 2, 2, true}},
      {Scaling::Smooth, 720, 400, 1000, 750, {{0, 0, 1000, 750}, 1, 1, true}},
      // Whole factors per axis, nearest 4:3: 320x200 as 4x5 = 1280x1000.
      {Scaling::Integer, 320, 200, 1920, 1080, {{320, 40, 1280, 1000}, 1, 1, false}},
      {Scaling::Integer, 640, 480, 1920, 1080, {{320, 60, 1280, 960}, 1, 1, false}},
      // A window smaller than the mode: integer falls back to the sharp reduction.
      {Scaling::Integer, 640, 480, 320, 240, {{0, 0, 320, 240}, 1, 1, true}},
  };
  for (const Case& c : cases) {
    ScalePlan p = PlanScaling(c.mode, c.src_w, c.src_h, c.out_w, c.out_h);
    EXPECT_EQ(p, c.plan) << c.src_w << "x" << c.src_h << " in " << c.out_w << "x" << c.out_h
                         << ": got " << p.dst.x << "," << p.dst.y << " " << p.dst.w << "x"
                         << p.dst.h << " factors " << p.enlarge_x << "x" << p.enlarge_y
                         << " linear " << p.linear_last;
  }
}

TEST(Scaling, SharpAtTwiceTheSizeGivesExactPixelBlocks) {
  // 4x3 pixels into an 8x6 drawable: every source pixel a 2x2 block, no blend.
  auto src = Grey(4, 3, {0, 255, 0, 255, 10, 20, 30, 40, 200, 100, 50, 25});
  pc::video::Image out = ScaleImage(src, PlanScaling(Scaling::Sharp, 4, 3, 8, 6));
  ASSERT_EQ(out.width, 8);
  ASSERT_EQ(out.height, 6);
  EXPECT_EQ(Row(out, 0), (std::vector<int>{0, 0, 255, 255, 0, 0, 255, 255}));
  EXPECT_EQ(Row(out, 1), Row(out, 0));
  EXPECT_EQ(Row(out, 2), (std::vector<int>{10, 10, 20, 20, 30, 30, 40, 40}));
  EXPECT_EQ(Row(out, 5), (std::vector<int>{200, 200, 100, 100, 50, 50, 25, 25}));
}

TEST(Scaling, SharpBlendsOneOutputPixelAtAnEdge) {
  // Black|white into three pixels: doubled to 0 0 255 255, reduced with the
  // middle sample half-way between the two middle pixels.
  auto src = Grey(2, 1, {0, 255});
  ScalePlan plan{{0, 0, 3, 1}, 2, 1, true};
  EXPECT_EQ(Row(ScaleImage(src, plan), 0), (std::vector<int>{0, 128, 255}));

  // A 4x3 checkerboard in a drawable just under 7x: at most one blended
  // pixel per edge, where one linear step smears an edge over several.
  auto board = Grey(4, 3, {0, 255, 0, 255, 255, 0, 255, 0, 0, 255, 0, 255});
  // Counted along the top row and the left column, which cross only one kind of edge.
  auto blended = [&](Scaling mode) {
    pc::video::Image out = ScaleImage(board, PlanScaling(mode, 4, 3, 26, 20));
    int across = 0, down = 0;
    for (int v : Row(out, 0)) across += v != 0 && v != 255;
    for (int y = 0; y < out.height; ++y) {
      int v = out.rgb[y * out.width * 3];
      down += v != 0 && v != 255;
    }
    return std::max(across, down);
  };
  EXPECT_LE(blended(Scaling::Sharp), 3);  // three edges across, two down
  EXPECT_GE(blended(Scaling::Smooth), 9);
}

TEST(Scaling, DefaultWindowIsTheLargestFourByThreeInEightyPercentOfTheDisplay) {
  struct Case {
    int mode_w, mode_h, display_w, display_h;
    Size size;
  } cases[] = {
      {720, 400, 1920, 1080, {1152, 864}},  // not only whole multiples (720x540)
      {720, 400, 2560, 1440, {1536, 1152}},
      {720, 400, 3840, 2160, {2304, 1728}},
      {640, 480, 1920, 1200, {1280, 960}},
      {320, 200, 1920, 1080, {1152, 864}},
      {720, 400, 1366, 768, {816, 612}},
      {720, 400, 1080, 1920, {864, 648}},  // a portrait display: its width decides
      {720, 400, 800, 600, {720, 540}},    // never below one pixel per pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultWindowSize(c.mode_w, c.mode_h, c.display_w, c.display_h), c.size)
        << c.mode_w << "x" << c.mode_h << " on " << c.display_w << "x" << c.display_h;
}

}  // namespace
}  // namespace frontend
