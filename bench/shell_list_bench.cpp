// RebuildList over folders of 1,000, 4,096 and 20,000 files with long host
// names (each shown under its ~N alias); every listed file is read for its
// SAUCE record, the files past the list's 4,096 entries are only counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "shell/browser.h"
#include "shell/file_list.h"

namespace fs = std::filesystem;

namespace {

fs::path Root() {
  return fs::temp_directory_path() / ("qb_list_bench_" + std::to_string(getpid()));
}

const fs::path& Folder(int files) {
  static std::map<int, fs::path> made;
  auto [it, fresh] = made.try_emplace(files, Root() / std::to_string(files));
  if (fresh) {
    fs::create_directories(it->second);
    std::string sauce(128, ' ');
    sauce.replace(0, 7, "SAUCE00");
    sauce.replace(7, 12, "Bench title");
    for (int i = 0; i < files; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "a long file name number %05d.ans", i);
      std::ofstream(it->second / name, std::ios::binary) << "art\x1a" << sauce;
    }
  }
  return it->second;
}

void Start(int files) {
  auto& cfg = pc::config();
  cfg = pc::Config{};
  cfg.drives[2] = Folder(files);
  cfg.host_cwd = Folder(files);
  pc::dos::Init();
}

void Report(benchmark::State& state) {
  state.counters["listed"] = shell::EntryCount;
  state.counters["not_listed"] = shell::NotListed;
}

// Every pass reads the host folder afresh.
void BM_RebuildListCold(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Folder(files);
  for (auto _ : state) {
    Start(files);
    shell::RebuildList();
    benchmark::DoNotOptimize(shell::EntryCount);
  }
  Report(state);
}
BENCHMARK(BM_RebuildListCold)->Arg(1000)->Arg(4096)->Arg(20000)->Unit(benchmark::kMillisecond);

// The folder listing is kept between passes, as between two Enters.
void BM_RebuildListWarm(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Start(files);
  shell::RebuildList();
  for (auto _ : state) {
    shell::RebuildList();
    benchmark::DoNotOptimize(shell::EntryCount);
  }
  Report(state);
}
BENCHMARK(BM_RebuildListWarm)->Arg(1000)->Arg(4096)->Arg(20000)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(Root(), ec);
  }
} cleanup;

}  // namespace
