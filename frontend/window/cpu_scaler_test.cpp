// The CPU scaler against the pixels ScaleImage defines, exactly, for whole
// pictures and for pictures of which only some rows changed.
#include "frontend/window/cpu_scaler.h"

#include <gtest/gtest.h>

#include <random>

namespace frontend {
namespace {

pc::video::PixelImage Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  pc::video::PixelImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.pixels.push_back(rng() & 0xFFFFFFu);
  return img;
}

// What ScaleImage gives, placed in an out_w x out_h picture with black around it.
std::vector<std::uint32_t> Reference(const pc::video::PixelImage& src, Scaling scaling, int out_w,
                                     int out_h) {
  pc::video::Image rgb{src.width, src.height, {}};
  for (std::uint32_t p : src.pixels)
    rgb.rgb.insert(rgb.rgb.end(),
                   {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                    static_cast<std::uint8_t>(p)});
  ScalePlan plan = PlanScaling(scaling, src.width, src.height, out_w, out_h);
  pc::video::Image scaled = ScaleImage(rgb, plan);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h, 0);
  for (int y = 0; y < plan.dst.h; ++y)
    for (int x = 0; x < plan.dst.w; ++x) {
      const std::uint8_t* p = &scaled.rgb[(static_cast<std::size_t>(y) * plan.dst.w + x) * 3];
      out[static_cast<std::size_t>(plan.dst.y + y) * out_w + plan.dst.x + x] =
          std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
  return out;
}

// A framebuffer with spare pixels at the end of each row, as window surfaces have.
struct Framebuffer {
  Framebuffer(int width, int height)
      : w(width), h(height), store(static_cast<std::size_t>(width + 3) * height, 0xABCDEFu) {}
  PixelTarget Target() { return {store.data(), w, h, (w + 3) * 4u}; }
  std::vector<std::uint32_t> Visible() const {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < h; ++y)
      v.insert(v.end(), store.begin() + y * (w + 3), store.begin() + y * (w + 3) + w);
    return v;
  }
  int w, h;
  std::vector<std::uint32_t> store;
};

struct Case {
  Scaling scaling;
  int src_w, src_h, out_w, out_h;
};
constexpr Case kCases[] = {
    {Scaling::Sharp, 720, 400, 720, 540},     // text in the default window: rows blended only
    {Scaling::Sharp, 320, 200, 720, 540},     // mode 13h: both axes blended
    {Scaling::Sharp, 640, 350, 1920, 1080},   // EGA full screen, pillarboxed
    {Scaling::Sharp, 4, 3, 8, 6},             // whole factors that land exactly
    {Scaling::Integer, 320, 200, 1000, 700},  // whole factors with borders
    {Scaling::Integer, 720, 400, 300, 200},   // smaller than the mode: reduced as sharp does
    {Scaling::Smooth, 640, 480, 500, 377},    // one linear step
};

TEST(CpuScaler, DrawsWhatTheScalerDefines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.src_w << "x" << c.src_h << " in " << c.out_w << "x"
                                    << c.out_h << " scaling " << static_cast<int>(c.scaling));
    pc::video::PixelImage src = Noise(c.src_w, c.src_h, 1);
    Framebuffer fb(c.out_w, c.out_h);
    CpuScaler scaler;
    RowSpan all = scaler.Draw(src, {0, -1}, c.scaling, fb.Target());
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.last, c.out_h - 1);
    EXPECT_EQ(fb.Visible(), Reference(src, c.scaling, c.out_w, c.out_h));

    // Some rows change: only the output rows that read them are written, and
    // the whole picture is again what the scaler defines.
    const int first = c.src_h / 3, last = c.src_h / 2;
    pc::video::PixelImage next = src, fresh = Noise(c.src_w, c.src_h, 2);
    std::copy(fresh.pixels.begin() + first * c.src_w, fresh.pixels.begin() + (last + 1) * c.src_w,
              next.pixels.begin() + first * c.src_w);
    std::vector<std::uint32_t> before = fb.Visible();
    RowSpan written = scaler.Draw(next, {first, last}, c.scaling, fb.Target());
    std::vector<std::uint32_t> after = fb.Visible(),
                               want = Reference(next, c.scaling, c.out_w, c.out_h);
    EXPECT_EQ(after, want);
    for (int y = 0; y < c.out_h; ++y) {
      if (y >= written.first && y <= written.last) continue;
      EXPECT_TRUE(std::equal(after.begin() + y * c.out_w, after.begin() + (y + 1) * c.out_w,
                             before.begin() + y * c.out_w))
          << "row " << y << " changed outside the rows reported";
    }
    EXPECT_LT(written.last - written.first + 1, c.out_h);

    // Nothing changed: nothing is written.
    RowSpan none = scaler.Draw(next, {1, 0}, c.scaling, fb.Target());
    EXPECT_GT(none.first, none.last);
  }
}

TEST(CpuScaler, ANewTargetOrInvalidateRedrawsEverything) {
  pc::video::PixelImage src = Noise(320, 200, 3);
  Framebuffer a(720, 540), b(720, 540);
  CpuScaler scaler;
  scaler.Draw(src, {0, -1}, Scaling::Sharp, a.Target());
  RowSpan moved = scaler.Draw(src, {1, 0}, Scaling::Sharp, b.Target());
  EXPECT_EQ(moved.last - moved.first + 1, 540);
  EXPECT_EQ(b.Visible(), Reference(src, Scaling::Sharp, 720, 540));

  std::fill(b.store.begin(), b.store.end(), 0x123456u);
  scaler.Invalidate();
  scaler.Draw(src, {1, 0}, Scaling::Sharp, b.Target());
  EXPECT_EQ(b.Visible(), Reference(src, Scaling::Sharp, 720, 540));
}

TEST(CpuScaler, AnEmptyPictureLeavesBlack) {
  Framebuffer fb(40, 30);
  CpuScaler scaler;
  scaler.Draw(pc::video::PixelImage{}, {0, -1}, Scaling::Sharp, fb.Target());
  EXPECT_EQ(fb.Visible(), std::vector<std::uint32_t>(40 * 30, 0));
}

}  // namespace
}  // namespace frontend
