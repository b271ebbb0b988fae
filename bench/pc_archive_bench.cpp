// A pack of 2,000 ANSI members (4 KB each, deflated) as a ZIP on disk, seen
// through the DOS file services: listing its folder, and opening and reading
// one member, first after a fresh start (the pass that reaches it keeps the
// small members it goes by) and then again from the cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/dos/archive_test_support.h"
#include "pc/dos/dos.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMembers = 2000;

// The pack is made once per run and removed at exit.
struct Made {
  fs::path path;
  ~Made() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& Folder() {
  static const Made made{[] {
    fs::path f = fs::temp_directory_path() / ("qb_archive_bench_" + std::to_string(getpid()));
    fs::create_directories(f);
    std::vector<pc::archive::test_support::File> files;
    for (int i = 0; i < kMembers; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "art/a long member name %04d.ans", i);
      std::string art;
      while (art.size() < 4096) art += "\x1b[1;3" + std::to_string(i % 8) + "m" + name + "\r\n";
      files.push_back({name, art});
    }
    std::ofstream(f / "pack.zip", std::ios::binary)
        << pc::archive::test_support::Make(pc::archive::test_support::Format::kZip, files);
    return f;
  }()};
  return made.path;
}

void Start() {
  auto& cfg = pc::config();
  cfg = pc::Config{};
  cfg.drives[2] = Folder();
  cfg.host_cwd = Folder();
  pc::dos::Init();  // also forgets every archive read before
}

// Lists the folder; returns the number of entries, and the name of the
// member in the middle in `middle`.
int ListAll(std::string* middle = nullptr) {
  int n = 0;
  pc::dos::SearchRec rec;
  for (auto err = pc::dos::FindFirst("PACK.ZIP\\ART\\*.*", pc::dos::kAttrDirectory, rec);
       err == pc::dos::Error::kNone; err = pc::dos::FindNext(rec))
    if (++n == kMembers / 2 && middle) *middle = "PACK.ZIP\\ART\\" + rec.name;
  return n;
}

std::uint32_t ReadMember(const std::string& name) {
  static std::vector<char> buf(1 << 16);
  auto h = pc::dos::Open(name);
  if (!h) return 0;
  auto got = pc::dos::Read(*h, buf.data(), static_cast<std::uint32_t>(buf.size()));
  (void)pc::dos::Close(*h);
  return got.value_or(0);
}

void BM_ListArchiveFolder(benchmark::State& state) {
  for (auto _ : state) {
    Start();
    benchmark::DoNotOptimize(ListAll());
  }
  state.counters["entries"] = ListAll();
}
BENCHMARK(BM_ListArchiveFolder)->Unit(benchmark::kMillisecond);

// The member in the middle, right after the folder was listed.
void BM_OpenMemberFirst(benchmark::State& state) {
  std::string middle;
  for (auto _ : state) {
    state.PauseTiming();
    Start();
    ListAll(&middle);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadMember(middle));
  }
}
BENCHMARK(BM_OpenMemberFirst)->Unit(benchmark::kMillisecond);

void BM_OpenMemberAgain(benchmark::State& state) {
  std::string middle;
  Start();
  ListAll(&middle);
  ReadMember(middle);
  for (auto _ : state) benchmark::DoNotOptimize(ReadMember(middle));
  state.counters["bytes"] = ReadMember(middle);
}
BENCHMARK(BM_OpenMemberAgain)->Unit(benchmark::kMicrosecond);

// What the browser does on entering the folder: every member opened and read.
void BM_ReadEveryMember(benchmark::State& state) {
  for (auto _ : state) {
    Start();
    pc::dos::SearchRec rec;
    std::uint64_t bytes = 0;
    for (auto err = pc::dos::FindFirst("PACK.ZIP\\ART\\*.ANS", 0, rec);
         err == pc::dos::Error::kNone; err = pc::dos::FindNext(rec))
      bytes += ReadMember("PACK.ZIP\\ART\\" + rec.name);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadEveryMember)->Unit(benchmark::kMillisecond);

}  // namespace
