// OPL synthesis per second of audio: a chord sounding (the full pipeline),
// the same chord released (only sign bits remain) and a chip whose output
// cannot change (counters advanced in closed form); and the chord sounding
// on each emulator --opl offers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pc/sound/opl_core.h"
#include "pc/sound/opl_synth.h"

namespace {

// Measures how long an OPL emulator takes to render one second of audio, so a result of 10 ms
// means 1% of real time. Chord programs the registers and, for the released cases, renders ahead
// until the notes have died away. Run and BM_OplCoreSounding then time Render alone, on a chip
// that keeps its state from pass to pass. The constant counts sample frames; buffers are twice as
// long, for left and right.
constexpr std::size_t kSecond = 44100;

// Three sine voices with feedback; keyed on, or struck and long released.
void Chord(pc::opl::Core& synth, bool released, bool clear_frequency) {
  // Voices 0 to 2 have their two operators at offsets c and c + 3, so a plain loop reaches them.
  // Voice 3 would need different offsets.
  for (int c = 0; c < 3; ++c) {
    const auto op = static_cast<std::uint8_t>(c);
    for (auto [reg, value] : {std::pair{0x20, 0x01},
                              {0x23, 0x01},
                              {0x40, 0x10},
                              {0x43, 0x00},
                              {0x60, 0xF4},
                              {0x63, 0xF4},
                              {0x80, 0x2F},
                              {0x83, 0x2F}})
      synth.Write(static_cast<std::uint8_t>(reg + op), static_cast<std::uint8_t>(value));
    // The low pitch bytes are 0x80, 0xA0 and 0xC0, which keeps the three voices on different
    // notes.
    synth.Write(static_cast<std::uint8_t>(0xA0 + c), static_cast<std::uint8_t>(0x80 + 0x20 * c));
    synth.Write(static_cast<std::uint8_t>(0xC0 + c), 0x0E);
    // The key-on bit is in this register, so it is written last, once the operators and pitch are
    // set.
    synth.Write(static_cast<std::uint8_t>(0xB0 + c), 0x31);
  }
  if (!released) return;
  std::vector<std::int16_t> out(2 * kSecond);
  synth.Render(out.data(), kSecond / 10);
  for (int c = 0; c < 3; ++c) {
    // 0x11 is 0x31 without the key-on bit 0x20: the note is released but its pitch stays, so the
    // phases keep running. Writing zeros clears the pitch too.
    synth.Write(static_cast<std::uint8_t>(0xB0 + c), clear_frequency ? 0x00 : 0x11);
    if (clear_frequency) synth.Write(static_cast<std::uint8_t>(0xA0 + c), 0x00);
  }
  // This untimed second lets the release finish before measuring starts.
  synth.Render(out.data(), kSecond);
}

void Run(benchmark::State& state, bool released, bool clear_frequency, bool always_full) {
  pc::opl::Synth synth;
  synth.SetAlwaysFull(always_full);
  Chord(synth, released, clear_frequency);
  std::vector<std::int16_t> out(2 * kSecond);
  for (auto _ : state) {
    synth.Render(out.data(), kSecond);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("per second of audio");
}

void BM_OplSounding(benchmark::State& state) { Run(state, false, false, true); }
// Same chip state as BM_OplReleased with only always_full changed, so the gap between the two is
// what the shortcut saves.
void BM_OplReleasedFullPipeline(benchmark::State& state) { Run(state, true, false, true); }
void BM_OplReleased(benchmark::State& state) { Run(state, true, false, false); }
void BM_OplStill(benchmark::State& state) { Run(state, true, true, false); }
BENCHMARK(BM_OplSounding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OplReleasedFullPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OplReleased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OplStill)->Unit(benchmark::kMicrosecond);

void BM_OplCoreSounding(benchmark::State& state) {
  const auto which = static_cast<pc::OplCore>(state.range(0));
  auto core = pc::opl::MakeCore(which);
  Chord(*core, false, false);
  std::vector<std::int16_t> out(2 * kSecond);
  for (auto _ : state) {
    core->Render(out.data(), kSecond);
    benchmark::DoNotOptimize(out.data());
  }
  // Indexed by the same number that is cast to pc::OplCore, so the names must follow that enum's
  // order and the DenseRange below must match their count.
  static const char* const kNames[] = {"nuked", "woody", "ken", "satoh"};
  state.SetLabel(std::string(kNames[state.range(0)]) + ", per second of audio");
}
BENCHMARK(BM_OplCoreSounding)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
