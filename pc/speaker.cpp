// PC speaker: PIT channel 2 square wave gated onto the speaker.
#include "pc/speaker.h"

#include "pc/audio.h"
#include "pc/clock.h"

namespace pc::speaker {
namespace {
unsigned freq = 0;
bool gate = false;
double phase = 0;
// A tone switched off before one whole period sounded still moves the
// cone through that period: the click a real speaker gives.
double owed = 0;  // periods still to play after the gate closed
std::vector<Change> changes;
constexpr int kAmplitude = 6000;
constexpr std::size_t kKeptChanges = 4096;

void Record(unsigned hz) {
  if (changes.size() >= kKeptChanges)
    changes.erase(changes.begin(), changes.begin() + kKeptChanges / 2);
  changes.push_back({Now(), hz});
}

void Render(std::int32_t* out, std::size_t frames) {
  if (!freq || (!gate && owed <= 0)) return;
  double step = static_cast<double>(freq) / audio::kRate;
  for (std::size_t i = 0; i < frames; ++i) {
    if (!gate && owed <= 0) return;
    int v = phase < 0.5 ? kAmplitude : -kAmplitude;
    out[2 * i] += v;
    out[2 * i + 1] += v;
    phase += step;
    if (!gate) owed -= step;
    if (phase >= 1) phase -= static_cast<int>(phase);
  }
}
}  // namespace

void Reset() {
  audio::AddSource(Render);
  freq = 0;
  gate = false;
  phase = 0;
  owed = 0;
  changes.clear();
}

void Tone(unsigned hz) {
  audio::Sync();
  // The PIT divisor is 16 bits: frequencies below 19 Hz cannot be produced.
  freq = hz >= 19 && hz <= audio::kRate / 2 ? hz : 0;
  gate = freq != 0;
  phase = 0;
  owed = gate ? 1.0 : 0.0;
  Record(freq);
}

void Off() {
  audio::Sync();
  gate = false;
  Record(0);
}

unsigned Frequency() { return gate ? freq : 0; }

const std::vector<Change>& Changes() { return changes; }

}  // namespace pc::speaker
