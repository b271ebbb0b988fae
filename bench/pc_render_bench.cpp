// Frame to picture per mode: 32-bit pixels (the window) and RGB triples
// (screenshots, the terminal).
#include <benchmark/benchmark.h>

#include <random>

#include "pc/video/render.h"

namespace {

// Times the conversion of one prepared frame into pixels, in two output formats and five video
// modes. The benchmark argument indexes kModes, and the frame built here has as much memory as
// that mode needs, for example 640 * 480 * 4 = 1,228,800 bytes for mode 112. The random contents
// come from a fixed seed, so runs are comparable, and the palette components stay within 0 to 63.
pc::video::Frame MakeFrame(int mode) {
  pc::video::Frame f;
  f.mode = mode;
  std::size_t bytes = pc::video::kTextBytes;
  if (mode == pc::video::kModeEga) bytes = 4 * pc::video::kPlaneBytes;
  if (mode == pc::video::kModeMcga) bytes = 320 * 200;
  if (mode == pc::video::kModeVesa101) bytes = 640 * 480;
  if (mode == pc::video::kModeVesa112) bytes = 640 * 480 * 4;
  std::mt19937 random(7);
  f.memory.resize(bytes);
  for (auto& b : f.memory) b = static_cast<std::uint8_t>(random());
  for (std::size_t i = 0; i < 256; ++i)
    f.dac[i] = {static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>(i >> 2),
                static_cast<std::uint8_t>(63 - (i & 63))};
  for (std::uint8_t i = 0; i < 16; ++i) f.attribute_palette[i] = i;
  return f;
}

// The order must match the ArgName labels below, which are the only key to what arguments 0 to 4
// mean.
const int kModes[] = {pc::video::kModeText, pc::video::kModeEga, pc::video::kModeMcga,
                      pc::video::kModeVesa101, pc::video::kModeVesa112};

void BM_RenderPixels(benchmark::State& state) {
  const pc::video::Frame f = MakeFrame(kModes[state.range(0)]);
  // Kept outside the loop so that passes after the first can reuse its storage.
  pc::video::PixelImage out;
  for (auto _ : state) {
    pc::video::RenderPixels(f, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_RenderPixels)->DenseRange(0, 4)->ArgName("mode_text_ega_13h_101_112");

void BM_RenderFrameRgb(benchmark::State& state) {
  const pc::video::Frame f = MakeFrame(kModes[state.range(0)]);
  pc::video::Image out;
  for (auto _ : state) {
    pc::video::RenderFrame(f, out);
    benchmark::DoNotOptimize(out.rgb.data());
  }
}
BENCHMARK(BM_RenderFrameRgb)->DenseRange(0, 4)->ArgName("mode_text_ega_13h_101_112");

}  // namespace
