// The window's CPU scaling per case: a whole new picture each time (a
// scrolling screen), at the default window size and in full screen.
#include <benchmark/benchmark.h>

#include <random>

#include "frontend/window/cpu_scaler.h"

namespace {

struct Case {
  int src_w, src_h, out_w, out_h;
};
constexpr Case kCases[] = {
    {720, 400, 720, 540},    // text, default window
    {320, 200, 720, 540},    // 13h (the intro), default window
    {640, 350, 720, 540},    // EGA, default window
    {720, 400, 1920, 1080},  // text, full screen
    {320, 200, 1920, 1080},  // 13h, full screen
    {720, 400, 1152, 864},   // text, the default window on a 1920x1080 display
    {320, 200, 1152, 864},   // 13h, the same
};

void BM_CpuScaleSharp(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  pc::video::PixelImage src{c.src_w, c.src_h, {}};
  std::mt19937 random(7);
  for (int i = 0; i < c.src_w * c.src_h; ++i) src.pixels.push_back(random() & 0xFFFFFFu);
  std::vector<std::uint32_t> fb(static_cast<std::size_t>(c.out_w) * c.out_h);
  frontend::PixelTarget target{fb.data(), c.out_w, c.out_h, c.out_w * 4u};
  frontend::CpuScaler scaler;
  scaler.Draw(src, {0, -1}, frontend::Scaling::Sharp, target);
  for (auto _ : state) {
    scaler.Draw(src, {0, c.src_h - 1}, frontend::Scaling::Sharp, target);
    benchmark::DoNotOptimize(fb.data());
  }
}
BENCHMARK(BM_CpuScaleSharp)->DenseRange(0, 6)->ArgName("case");

}  // namespace
