// Bytes per second through FeedByte over real ANSI art (the corpus when it
// is there, generated colour-heavy art otherwise), read as the viewer reads:
// up to Ctrl-Z, a new file whenever LineCount reaches its last line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/program.h"
#include "textview/feed_byte.h"

namespace {

std::vector<std::uint8_t> CorpusArt() {
  std::vector<std::uint8_t> all;
  const std::filesystem::path dir = QB_CORPUS_DIR "/ansi";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return all;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto end = std::find(bytes.begin(), bytes.end(), 0x1A);
    // Bells would only measure the speaker.
    std::copy_if(bytes.begin(), end, std::back_inserter(all),
                 [](std::uint8_t b) { return b != 7; });
  }
  return all;
}

// Dense art: a colour change every few cells, shaded blocks, CR LF lines.
std::vector<std::uint8_t> GeneratedArt() {
  std::string s;
  std::uint32_t seed = 1994;
  for (int line = 0; line < 2000; ++line) {
    for (int col = 0; col < 79;) {
      seed = seed * 1103515245 + 12345;
      const int run = 1 + (seed >> 16) % 6;
      s += "\x1b[" + std::to_string((seed >> 8) % 2) + ";" + std::to_string(30 + (seed >> 4) % 8) +
           ";" + std::to_string(40 + (seed >> 12) % 8) + "m";
      for (int i = 0; i < run && col < 79; ++i, ++col)
        s += static_cast<char>(0xB0 + (seed >> 20) % 4);
    }
    s += "\r\n";
  }
  return {s.begin(), s.end()};
}

void BeginFile() {
  textview::StartFile();
  textview::PlaceCursor(1, 1);
  textview::EndSequence();
}

void BM_FeedByte(benchmark::State& state) {
  std::vector<std::uint8_t> art = CorpusArt();
  state.SetLabel(art.empty() ? "generated art" : "corpus art");
  if (art.empty()) art = GeneratedArt();
  pc::ResetMachine();
  console::Init();
  console::TextMode(3);
  textview::ResetInterpreter();
  BeginFile();
  std::int64_t screens = 0;
  for (auto _ : state) {
    for (std::uint8_t b : art) {
      textview::FeedByte(b);
      if (textview::LineCount() >= textview::kLastLine) {
        BeginFile();
        ++screens;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
  state.counters["full_screens"] =
      benchmark::Counter(static_cast<double>(screens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FeedByte)->Unit(benchmark::kMillisecond);

}  // namespace
