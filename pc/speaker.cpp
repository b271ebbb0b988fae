// PC speaker: PIT channel 2 square wave gated onto the speaker.
#include "pc/speaker.h"

#include "pc/audio.h"
#include "pc/clock.h"

namespace pc::speaker {
namespace {
unsigned freq = 0;
double phase = 0;
constexpr int kAmplitude = 6000;

void Render(std::int32_t* out, std::size_t frames) {
  if (!freq) return;
  double step = static_cast<double>(freq) / audio::kRate;
  for (std::size_t i = 0; i < frames; ++i) {
    int v = phase < 0.5 ? kAmplitude : -kAmplitude;
    out[2 * i] += v;
    out[2 * i + 1] += v;
    phase += step;
    if (phase >= 1) phase -= static_cast<int>(phase);
  }
}
}  // namespace

void Reset() {
  audio::AddSource(Render);
  freq = 0;
  phase = 0;
}

void Tone(unsigned hz) {
  audio::Sync();
  // The PIT divisor is 16 bits: frequencies below 19 Hz cannot be produced.
  freq = hz >= 19 ? hz : 0;
  if (freq > audio::kRate / 2) freq = 0;  // inaudible; avoid aliasing
}
void Off() {
  audio::Sync();
  freq = 0;
}
unsigned Frequency() { return freq; }

}  // namespace pc::speaker
