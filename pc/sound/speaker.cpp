// PC speaker: PIT channel 2 square wave gated onto the speaker.
#include "pc/sound/speaker.h"

#include "pc/clock.h"
#include "pc/sound/mixer.h"

namespace pc::speaker {
namespace {
struct State {
  unsigned freq = 0;
  bool gate = false;
  double phase = 0;
  // A tone switched off before one whole period sounded still moves the
  // cone through that period: the click a real speaker gives.
  double owed = 0;  // periods still to play after the gate closed
  std::vector<Change> changes;
};
State state;
constexpr int kAmplitude = 6000;
constexpr std::size_t kKeptChanges = 4096;

void Record(unsigned hz) {
  if (state.changes.size() >= kKeptChanges)
    state.changes.erase(state.changes.begin(), state.changes.begin() + kKeptChanges / 2);
  state.changes.push_back({Now(), hz});
}

void Render(std::int32_t* out, std::size_t frames) {
  if (!state.freq || (!state.gate && state.owed <= 0)) return;
  double step = static_cast<double>(state.freq) / audio::kRate;
  for (std::size_t i = 0; i < frames; ++i) {
    if (!state.gate && state.owed <= 0) return;
    int v = state.phase < 0.5 ? kAmplitude : -kAmplitude;
    out[2 * i] += v;
    out[2 * i + 1] += v;
    state.phase += step;
    if (!state.gate) state.owed -= step;
    if (state.phase >= 1) state.phase -= static_cast<int>(state.phase);
  }
}
}  // namespace

void Reset() {
  audio::AddSource(Render);
  state = State{};
}

void Tone(unsigned hz) {
  audio::Sync();
  // The PIT divisor is 16 bits: frequencies below 19 Hz cannot be produced.
  state.freq = hz >= 19 && hz <= audio::kRate / 2 ? hz : 0;
  state.gate = state.freq != 0;
  state.phase = 0;
  state.owed = state.gate ? 1.0 : 0.0;
  Record(state.freq);
}

void Off() {
  audio::Sync();
  state.gate = false;
  Record(0);
}

unsigned Frequency() { return state.gate ? state.freq : 0; }

const std::vector<Change>& Changes() { return state.changes; }

}  // namespace pc::speaker
