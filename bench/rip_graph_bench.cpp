// Costs of the surface's heaviest operations: flood fill of the whole
// screen (solid and patterned), FillPoly with 200 points, a full-screen Bar,
// a circle and a line of stroked text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pc/program.h"
#include "rip/graph.h"

namespace {

// Times single drawing calls on one 640x350 graphics surface shared by all the benchmarks here.
// The first benchmark to run sets up the machine, registers the driver and font, and only then
// enters graphics mode; later calls return at once. Pixels therefore carry over from one benchmark
// to the next, and each one calls GraphDefaults before choosing its own styles.
void Start() {
  static bool started = false;
  if (started) return;
  pc::ResetMachine();
  graph::RegisterBGIdriver(graph::EgaVgaDriver());
  graph::RegisterBGIfont(graph::TriplexFontImage());
  int driver = graph::VGA, mode = graph::VGAMed;
  graph::InitGraph(driver, mode, "");
  started = true;
}

void BM_FloodFillScreen(benchmark::State& state) {
  Start();
  graph::GraphDefaults();
  for (auto _ : state) {
    graph::SetFillStyle(static_cast<int>(state.range(0)),
                        1 + static_cast<int>(state.iterations() % 2));
    // The fill starts mid-screen and stops at colour 15 or the screen edge. Nothing in this
    // benchmark draws in 15, so no border of its own confines it.
    graph::FloodFill(320, 175, 15);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_FloodFillScreen)
    ->Arg(graph::SolidFill)
    ->Arg(graph::XHatchFill)
    ->Unit(benchmark::kMicrosecond);

void BM_FillPoly200(benchmark::State& state) {
  Start();
  graph::GraphDefaults();
  // A 200-point star, self-intersecting, across the whole screen.
  std::vector<graph::PointType> pts;
  for (int i = 0; i < 200; ++i) {
    // Each step turns 67/200 of a circle, about 120.6 degrees. As 67 and 200 share no factor, all
    // 200 points differ in angle. Point 1 lands at (163, 321), and the radii 310 and 170 keep the
    // star on screen.
    const double a = i * 2 * 3.14159265358979 * 67 / 200;
    pts.push_back(
        {320 + static_cast<int>(310 * std::cos(a)), 175 + static_cast<int>(170 * std::sin(a))});
  }
  graph::SetFillStyle(graph::SlashFill, 4);
  for (auto _ : state) graph::FillPoly(static_cast<int>(pts.size()), pts.data());
}
BENCHMARK(BM_FillPoly200)->Unit(benchmark::kMicrosecond);

void BM_BarScreen(benchmark::State& state) {
  Start();
  graph::GraphDefaults();
  graph::SetFillStyle(graph::HatchFill, 3);
  // Corners are inclusive, so this covers all 640 by 350 pixels.
  for (auto _ : state) graph::Bar(0, 0, 639, 349);
}
BENCHMARK(BM_BarScreen)->Unit(benchmark::kMicrosecond);

void BM_Circle(benchmark::State& state) {
  Start();
  graph::GraphDefaults();
  for (auto _ : state) graph::Circle(320, 175, 150);
}
BENCHMARK(BM_Circle)->Unit(benchmark::kMicrosecond);

void BM_StrokedText(benchmark::State& state) {
  Start();
  graph::GraphDefaults();
  graph::SetTextStyle(graph::TriplexFont, graph::HorizDir, 4);
  for (auto _ : state) graph::OutTextXY(0, 100, "The quick brown fox jumps");
}
BENCHMARK(BM_StrokedText)->Unit(benchmark::kMicrosecond);

}  // namespace
