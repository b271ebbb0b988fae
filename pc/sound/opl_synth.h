// The sound of the OPL2: Nuked OPL3 (AdPlug's copy) in its OPL2 mode,
// resampled from the chip's 49716 Hz to 44100 Hz, with writes spaced through
// the emulator's write buffer.
//
// A chip with every operator keyed off and fully released makes no tone; its
// output is then at most a few LSB of the waveform sign bits, and often a
// constant. In that state the full operator pipeline is not run: a reduced
// model computes the same samples from the phase counters alone, and when
// even those samples cannot change, the chip's counters are advanced in
// closed form. Both keep every field the emulator reads later exactly as
// continuous synthesis leaves it, so the sample after a key-on is the same.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/sound/opl_core.h"

struct _opl3_chip;

namespace pc::opl {

class Synth final : public Core {
 public:
  Synth();
  ~Synth() override;
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  void Write(std::uint8_t reg, std::uint8_t value) override;
  // `frames` stereo frames at 44100 Hz, interleaved.
  void Render(std::int16_t* out, std::size_t frames) override;
  // For tests and benchmarks: always run the full pipeline (the reference).
  void SetAlwaysFull(bool on) { always_full_ = on; }

  // Which path produced the last chip sample.
  enum class Path { kFull, kReleased, kStill };
  Path path() const { return path_; }

 private:
  void Step(std::int16_t* sample);  // one chip sample (49716 Hz)
  bool Released() const;
  void ReleasedStep(std::int16_t* sample);
  void StillSkip(std::uint64_t steps);
  void StillRun(std::int16_t* out, std::size_t frames);

  void FindLive();

  std::unique_ptr<_opl3_chip> chip_;
  // While released: the operators whose output can still change (with their
  // phase step per vibrato position) and the channels they sound in, in the
  // chip's order. The others stay at 0 until the next write.
  struct LiveSlot {
    int index;
    std::uint32_t step[8];
  };
  std::vector<LiveSlot> live_slots_;
  std::vector<int> live_channels_;
  Path path_ = Path::kFull;
  bool always_full_ = false;
  unsigned full_steps_ = 0;       // since the last look at the envelopes
  unsigned unchanged_steps_ = 0;  // released steps that changed no operator output
};

}  // namespace pc::opl
