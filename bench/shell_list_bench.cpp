// RebuildList over a folder of 10 000 files with long host names (each shown
// under its ~N alias), and 300 of them read for their SAUCE records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/config.h"
#include "pc/dos.h"
#include "shell/browser.h"
#include "shell/file_list.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qb_list_bench_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::string sauce(128, ' ');
    sauce.replace(0, 7, "SAUCE00");
    sauce.replace(7, 12, "Bench title");
    for (int i = 0; i < 10000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "a long file name number %05d.ans", i);
      std::ofstream(d / name, std::ios::binary) << "art\x1a" << sauce;
    }
    return d;
  }();
  return dir;
}

void Start() {
  auto& cfg = pc::config();
  cfg = pc::Config{};
  cfg.drives[2] = Folder();
  cfg.host_cwd = Folder();
  pc::dos::Init();
}

// Every pass reads the host folder afresh.
void BM_RebuildListCold(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    Start();
    shell::RebuildList();
    benchmark::DoNotOptimize(shell::EntryCount);
  }
}
BENCHMARK(BM_RebuildListCold)->Unit(benchmark::kMillisecond);

// The folder listing is kept between passes, as between two Enters.
void BM_RebuildListWarm(benchmark::State& state) {
  Start();
  shell::RebuildList();
  for (auto _ : state) {
    shell::RebuildList();
    benchmark::DoNotOptimize(shell::EntryCount);
  }
}
BENCHMARK(BM_RebuildListWarm)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("qb_list_bench_" + std::to_string(getpid())), ec);
  }
} cleanup;

}  // namespace
