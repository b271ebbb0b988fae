// Our GIF decoder against giflib on the same files, in one run: the pixels
// of the first image into a frame buffer, from bytes in memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gif/gif_test_support.h"

namespace {

using gif::test_support::Bytes;

// These benchmarks time two GIF decoders over the same bytes, so the paired results can be
// compared directly. A maker function builds a picture in memory or reads a corpus file, once and
// before the timed loop. Ours copies decoded rows through a callback into a Frame, while Giflib
// hands the whole file to a helper. The function here hashes a pixel position into repeatable
// grain, so each run encodes the same picture.
unsigned Noise(unsigned x, unsigned y) {
  unsigned v = x * 374761393u + y * 668265263u;
  v = (v ^ (v >> 13)) * 1274126177u;
  return v ^ (v >> 16);
}

// A photo-like 640x480x256 picture: smooth gradients with grain.
Bytes Photo640() {
  auto p = gif::test_support::MakePicture(640, 480, 256, [](unsigned x, unsigned y) {
    return (x / 4 + y / 3 + ((x * y) >> 10)) + Noise(x, y) % 4;
  });
  return gif::test_support::WriteGif(p);
}

Bytes Noise640() {
  return gif::test_support::WriteGif(gif::test_support::MakePicture(640, 480, 256, Noise));
}

// A file that cannot be opened yields empty Bytes, which both benchmarks report as skipped rather
// than timing a decode of nothing.
Bytes CorpusFile(const char* name) {
  std::ifstream in(std::filesystem::path(QB_CORPUS_DIR) / "gif" / name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4096 * 4096);
  unsigned width = 0;
};

void Ours(benchmark::State& state, Bytes (*make)()) {
  const Bytes file = make();
  if (file.empty()) return state.SkipWithError("no file");
  Frame frame;
  for (auto _ : state) {
    gif::test_support::MemoryInput in{&file};
    gif::StartGif(gif::Source{gif::test_support::ReadMemory, &in});
    // The width is capped before any row arrives because the callback uses it as both stride and
    // copy length. With rows from 4096 on dropped, the last copy ends at 4095 * 4096 + 4096 =
    // 16,777,216, exactly the buffer's size.
    frame.width = std::min(gif::ReadGifHeader().width, 4096u);
    gif::RowSink sink;
    sink.ctx = &frame;
    sink.draw = [](void* ctx, unsigned row, const std::uint8_t* px, unsigned) {
      auto* f = static_cast<Frame*>(ctx);
      if (row < 4096) std::memcpy(f->pixels.data() + std::size_t{row} * f->width, px, f->width);
    };
    benchmark::DoNotOptimize(gif::DecodeImage(sink));
    benchmark::ClobberMemory();
  }
  // Throughput counts bytes of the encoded file, not pixels produced.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void Giflib(benchmark::State& state, Bytes (*make)()) {
  const Bytes file = make();
  if (file.empty()) return state.SkipWithError("no file");
  for (auto _ : state) benchmark::DoNotOptimize(gif::test_support::DecodeWithGiflib(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

Bytes Hopper() { return CorpusFile("hopper.gif"); }
Bytes Colors() { return CorpusFile("test.colors.gif"); }
Bytes Chi() { return CorpusFile("chi.gif"); }

}  // namespace

BENCHMARK_CAPTURE(Ours, photo_640x480, Photo640);
BENCHMARK_CAPTURE(Giflib, photo_640x480, Photo640);
BENCHMARK_CAPTURE(Ours, noise_640x480, Noise640);
BENCHMARK_CAPTURE(Giflib, noise_640x480, Noise640);
BENCHMARK_CAPTURE(Ours, hopper, Hopper);
BENCHMARK_CAPTURE(Giflib, hopper, Hopper);
BENCHMARK_CAPTURE(Ours, test_colors_807x606, Colors);
BENCHMARK_CAPTURE(Giflib, test_colors_807x606, Colors);
BENCHMARK_CAPTURE(Ours, chi, Chi);
BENCHMARK_CAPTURE(Giflib, chi, Chi);
