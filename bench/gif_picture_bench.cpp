// A 640 x 10,000 PNG in the picture viewer: the decode alone, the time to
// the first whole screen (file read through DOS, decode, 480 lines drawn
// through the window), and the host's work per frame of a glide with every
// frame rendered as a window renders it (CPU share of one core = that time
// x 70 frames a second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "gif/picture_decoder.h"
#include "gif/picture_test_support.h"
#include "gif/picture_view.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/video/video.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Soft diagonal colour bands with some grain, as a long render would have.
const gif::test_support::Bytes& TallPng() {
  static const gif::test_support::Bytes png =
      gif::test_support::RgbPng(640, 10000, [](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t grain = (x * 2654435761u ^ y * 40503u) >> 29;
        return ((x + y) / 4 % 256 + grain) << 16 | (y / 40 % 256) << 8 | ((x / 3 + grain) & 0xFF);
      });
  return png;
}

void BM_DecodeTallPng(benchmark::State& state) {
  gif::Picture p;
  const gif::test_support::Bytes& png = TallPng();
  for (auto _ : state) benchmark::DoNotOptimize(gif::DecodePicture(png, p));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TallPng().size()));
}
BENCHMARK(BM_DecodeTallPng)->Unit(benchmark::kMillisecond);

// Renders every frame, as a window does; marks the wall time at virtual times.
class WindowLikeHost : public pc::test_support::ScriptedHost {
 public:
  WindowLikeHost() : pc::test_support::ScriptedHost(120000) {}
  void OnFrame(const pc::video::Frame& f) override {
    pc::video::RenderPixels(f, picture_);
    ScriptedHost::OnFrame(f);
  }

 private:
  pc::video::PixelImage picture_;
};

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("qb_picture_bench_" + std::to_string(getpid()));
  Folder() {
    fs::create_directories(dir);
    std::ofstream(dir / "TALL.PNG", std::ios::binary)
        .write(reinterpret_cast<const char*>(TallPng().data()),
               static_cast<std::streamsize>(TallPng().size()));
    pc::config() = pc::Config{};
    pc::config().drives[2] = dir;
    pc::config().host_cwd = dir;
  }
  ~Folder() { fs::remove_all(dir); }
};

// Wall time from the start to the first frame after the first screen is
// drawn (the viewer's click: 200 Hz once it is whole).
void BM_TimeToFirstScreen(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    WindowLikeHost m;
    pc::dos::Init();
    console::Init();
    gif::ResetPictureView();
    m.Key(1, {27, 1});  // Esc waits in the buffer until the first screen is done
    const auto start = Clock::now();
    m.Run([] { gif::ViewPictureFile("TALL.PNG"); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_TimeToFirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Host time for 10 s (700 frames) of a glide at speed 5 (End twice).
void BM_GlideFrame(benchmark::State& state) {
  Folder folder;
  double frame_us = 0;
  constexpr double kGlideMs = 10000;
  for (auto _ : state) {
    WindowLikeHost m;
    pc::dos::Init();
    console::Init();
    gif::ResetPictureView();
    Clock::time_point from, to;
    m.Key(1000, {0, 0x4F}).Key(1010, {0, 0x4F}).Key(1100 + kGlideMs, {27, 1});
    m.At(1050, [&] { from = Clock::now(); });
    m.At(1050 + kGlideMs, [&] { to = Clock::now(); });
    m.Run([] { gif::ViewPictureFile("TALL.PNG"); });
    const double seconds = std::chrono::duration<double>(to - from).count();
    state.SetIterationTime(seconds);
    frame_us = seconds / (kGlideMs / 1000 * 70) * 1e6;
  }
  // The glide as a window runs it, in real time: this share of one core.
  state.counters["us_per_frame"] = frame_us;
  state.counters["core_share_pct"] = frame_us * 70 / 1e4;
}
BENCHMARK(BM_GlideFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
