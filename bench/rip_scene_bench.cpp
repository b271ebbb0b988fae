// Draw time of whole corpus scenes (framing, commands and the surface),
// one benchmark per scene; the heaviest are the flood-fill-rich ones.
//   build/bench/rip_scene_bench --benchmark_filter='PZ-ANGEL|FINISHLN'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/program.h"
#include "rip/graph.h"
#include "rip/rip_commands.h"
#include "rip/rip_view.h"

namespace {

namespace fs = std::filesystem;

void Start() {
  static bool started = false;
  if (started) return;
  pc::ResetMachine();
  graph::RegisterBuiltIns();
  int driver = graph::VGA, mode = graph::VGAMed;
  graph::InitGraph(driver, mode, "");
  started = true;
}

void DrawScene(benchmark::State& state, const std::vector<std::uint8_t>& scene) {
  Start();
  for (auto _ : state) {
    graph::GraphDefaults();
    graph::ClearDevice();
    rip::EmptyClipboard();
    rip::DrawRipScene(scene);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.size()));
}

// Every scene of the corpus, when it is at hand.
const bool kRegistered = [] {
  const fs::path dir = fs::path(QB_CORPUS_DIR) / "rip";
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".RIP") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    benchmark::RegisterBenchmark(("BM_DrawScene/" + f.filename().string()).c_str(), DrawScene,
                                 std::move(bytes))
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
