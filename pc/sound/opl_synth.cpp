#include "pc/sound/opl_synth.h"

#include <algorithm>

extern "C" {
#include <adplug/nukedopl.h>
}

namespace pc::opl {
namespace {

constexpr std::uint32_t kOutputRate = 44100;
// The emulator's resampler counts in 1/1024 of an output frame.
constexpr std::int32_t kResampleUnit = 1 << 10;
// A write-buffer entry not yet applied to the registers.
constexpr std::uint16_t kWriteQueued = 0x200;
// Envelope state and level of an operator that is off (fully released).
constexpr std::uint8_t kEnvelopeOff = 0;
constexpr std::int16_t kEnvelopeSilent = 0x1FF;
constexpr std::uint8_t kRhythmOn = 0x20;
// How often the full pipeline looks whether every envelope has ended.
constexpr unsigned kFullStepsPerLook = 64;
// Released steps with no operator output changing after which, phases
// frozen, nothing can change until the next write.
constexpr unsigned kSettledSteps = 3;

// The frequency multiple of each MULT value, in halves: 0.5, 1, 2 ... 10,
// 10, 12, 12, 15, 15.
constexpr std::uint32_t kMultipleHalves[16] = {1,  2,  4,  6,  8,  10, 12, 14,
                                               16, 18, 20, 20, 24, 24, 30, 30};

std::int16_t Clip(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp(v, std::int32_t{-32768}, std::int32_t{32767}));
}

// Phase advance of an operator per chip sample at vibrato position `vibpos`.
std::uint32_t PhaseStep(const opl3_slot& s, std::uint8_t vibpos, std::uint8_t vibshift) {
  std::uint16_t f_num = s.channel->f_num;
  if (s.reg_vib) {
    // Vibrato bends the frequency number by up to 1/128 of it (1/256 at the
    // shallow depth), in an eight-step triangle.
    int bend = (f_num >> 7) & 7;
    if ((vibpos & 3) == 0)
      bend = 0;
    else if (vibpos & 1)
      bend >>= 1;
    bend >>= vibshift;
    f_num = static_cast<std::uint16_t>(f_num + ((vibpos & 4) ? -bend : bend));
  }
  const std::uint32_t base = (std::uint32_t{f_num} << s.channel->block) >> 1;
  return (base * kMultipleHalves[s.reg_mult]) >> 1;
}

bool PhaseFrozen(const opl3_slot& s, std::uint8_t vibshift) {
  for (std::uint8_t v = 0; v < 8; ++v)
    if (PhaseStep(s, v, vibshift) != 0) return false;
  return true;
}

// Sum of the channels' operator outputs on one side, as the chip mixes them
// (each channel's sum wraps at 16 bits).
std::int32_t Mix(const opl3_chip& c, const std::vector<int>& channels, bool right) {
  std::int32_t sum = 0;
  for (int i : channels) {
    const opl3_channel& ch = c.channel[i];
    std::int16_t channel_sum = 0;
    for (const Bit16s* o : ch.out) channel_sum = static_cast<std::int16_t>(channel_sum + *o);
    sum += static_cast<std::int16_t>(channel_sum & (right ? ch.chb : ch.cha));
  }
  return sum;
}

// The chip's free-running counters over `steps` samples: noise, tremolo and
// vibrato positions, the envelope timer and the write-buffer clock.
void AdvanceCounters(opl3_chip& c, std::uint64_t steps) {
  if (steps == 0) return;
  for (std::uint64_t i = 0; i < steps; ++i) {
    if (c.noise & 1) c.noise ^= 0x800302;
    c.noise >>= 1;
  }
  const std::uint64_t t = c.timer;
  c.tremolopos = static_cast<std::uint8_t>((c.tremolopos + ((t + steps) >> 6) - (t >> 6)) % 210);
  c.tremolo = static_cast<std::uint8_t>((c.tremolopos < 105 ? c.tremolopos : 210 - c.tremolopos) >>
                                        c.tremoloshift);
  c.vibpos = static_cast<std::uint8_t>((c.vibpos + ((t + steps) >> 10) - (t >> 10)) & 7);
  c.timer = static_cast<std::uint16_t>(t + steps);
  c.writebuf_samplecnt += steps;
}

}  // namespace

Synth::Synth() : chip_(std::make_unique<opl3_chip>()) { OPL3_Reset(chip_.get(), kOutputRate); }

Synth::~Synth() = default;

void Synth::Write(std::uint8_t reg, std::uint8_t value) {
  OPL3_WriteRegBuffered(chip_.get(), reg, value);
  path_ = Path::kFull;
  full_steps_ = 0;
}

void Synth::Render(std::int16_t* out, std::size_t frames) {
  opl3_chip& c = *chip_;
  for (std::size_t i = 0; i < frames; ++i) {
    if (path_ == Path::kStill) {
      StillRun(out + 2 * i, frames - i);
      return;
    }
    while (c.samplecnt >= c.rateratio) {
      c.oldsamples[0] = c.samples[0];
      c.oldsamples[1] = c.samples[1];
      Step(c.samples);
      c.samplecnt -= c.rateratio;
    }
    for (int side = 0; side < 2; ++side)
      out[2 * i + side] = static_cast<std::int16_t>(
          (c.oldsamples[side] * (c.rateratio - c.samplecnt) + c.samples[side] * c.samplecnt) /
          c.rateratio);
    c.samplecnt += kResampleUnit;
  }
}

void Synth::Step(std::int16_t* sample) {
  switch (path_) {
    case Path::kStill:
      StillSkip(1);  // the sample stays what it was
      return;
    case Path::kReleased:
      ReleasedStep(sample);
      return;
    case Path::kFull:
      OPL3_Generate(chip_.get(), sample);
      if (always_full_ || ++full_steps_ < kFullStepsPerLook) return;
      full_steps_ = 0;
      if (Released()) {
        path_ = Path::kReleased;
        unchanged_steps_ = 0;
        FindLive();
      }
      return;
  }
}

// Every operator keyed off with its envelope at the end of the release, no
// write waiting, in the OPL2 configuration the reduced model covers.
bool Synth::Released() const {
  const opl3_chip& c = *chip_;
  if (c.newm || (c.rhy & kRhythmOn) || (c.writebuf[c.writebuf_cur].reg & kWriteQueued))
    return false;
  return std::all_of(std::begin(c.slot), std::end(c.slot), [](const opl3_slot& s) {
    return !s.key && s.eg_gen == kEnvelopeOff && s.eg_rout == kEnvelopeSilent;
  });
}

// One chip sample of a released chip. An operator at full attenuation puts
// out only the sign of its waveform: -1 in the negative half of the sine
// (waveform 0), 0 for the others. Feedback and modulation still pass those
// values on, and the chip's mixing order decides which output of each
// operator the two sides see. The envelope fields the pipeline recomputes
// before any use (increment, attenuated level) are left as they are.
void Synth::ReleasedStep(std::int16_t* sample) {
  opl3_chip& c = *chip_;
  bool changed = false;
  auto operate = [&](const LiveSlot& live) {
    opl3_slot& s = c.slot[live.index];
    const Bit16s fbmod =
        s.channel->fb ? static_cast<Bit16s>((s.prout + s.out) >> (9 - s.channel->fb)) : 0;
    changed |= fbmod != s.fbmod || s.prout != s.out;
    s.fbmod = fbmod;
    s.prout = s.out;
    s.pg_phase += live.step[c.vibpos];
    const auto phase = static_cast<std::uint16_t>((s.pg_phase >> 9) + *s.mod);
    const Bit16s out = s.reg_wf == 0 && (phase & 0x200) ? -1 : 0;
    changed |= out != s.out;
    s.out = out;
  };
  // The chip's order: the left side is mixed after operator 14 (so it has
  // the last sample's outputs of 15-17), the right after operator 32 and
  // handed out one sample late.
  auto slot = live_slots_.begin();
  auto operate_below = [&](int end) {
    for (; slot != live_slots_.end() && slot->index < end; ++slot) operate(*slot);
  };
  sample[1] = Clip(c.mixbuff[1]);
  operate_below(15);
  c.mixbuff[0] = Mix(c, live_channels_, false);
  operate_below(18);
  sample[0] = Clip(c.mixbuff[0]);
  operate_below(33);
  c.mixbuff[1] = Mix(c, live_channels_, true);
  operate_below(36);
  AdvanceCounters(c, 1);
  unchanged_steps_ = changed ? 0 : unchanged_steps_ + 1;
  if (unchanged_steps_ % 4096 != kSettledSteps) return;
  // Outputs that held for a few samples hold for good when no waveform-0
  // operator's phase can move: the chip sample is then a constant.
  const bool frozen = std::all_of(std::begin(c.slot), std::end(c.slot), [&](const opl3_slot& s) {
    return s.reg_wf != 0 || PhaseFrozen(s, c.vibshift);
  });
  if (frozen && c.oldsamples[0] == c.samples[0] && c.oldsamples[1] == c.samples[1] &&
      c.samples[0] == Clip(c.mixbuff[0]) && c.samples[1] == Clip(c.mixbuff[1]))
    path_ = Path::kStill;
}

// An operator whose phase cannot move, with nothing but zeros in its output
// and feedback, stays at zero as long as what modulates it does.
void Synth::FindLive() {
  opl3_chip& c = *chip_;
  bool inert[36];
  for (int i = 0; i < 36; ++i) {
    const opl3_slot& s = c.slot[i];
    inert[i] = PhaseFrozen(s, c.vibshift) && s.out == 0 && s.prout == 0 && s.fbmod == 0;
  }
  // A carrier is only as quiet as its modulator (pairs, so two passes do).
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 36; ++i)
      for (int j = 0; j < 36; ++j)
        if (inert[i] && !inert[j] && c.slot[i].mod == &c.slot[j].out) inert[i] = false;
  live_slots_.clear();
  for (int i = 0; i < 36; ++i) {
    if (inert[i]) continue;
    LiveSlot live{i, {}};
    for (std::uint8_t v = 0; v < 8; ++v) live.step[v] = PhaseStep(c.slot[i], v, c.vibshift);
    live_slots_.push_back(live);
  }
  live_channels_.clear();
  for (int ch = 0; ch < 18; ++ch)
    for (const Bit16s* o : c.channel[ch].out)
      if (std::any_of(live_slots_.begin(), live_slots_.end(),
                      [&](const LiveSlot& l) { return o == &c.slot[l.index].out; })) {
        live_channels_.push_back(ch);
        break;
      }
}

// A still chip over `steps` samples: only phases and counters move.
void Synth::StillSkip(std::uint64_t steps) {
  opl3_chip& c = *chip_;
  while (steps > 0) {
    // Vibrato moves on every 1024 samples; between, each phase step is fixed.
    const std::uint64_t span = std::min<std::uint64_t>(steps, 0x400 - (c.timer & 0x3FF));
    for (opl3_slot& s : c.slot)
      s.pg_phase += static_cast<std::uint32_t>(span * PhaseStep(s, c.vibpos, c.vibshift));
    AdvanceCounters(c, span);
    steps -= span;
  }
}

// The rest of a render call while still: the constant sample, and the
// counters advanced by as many chip samples as the resampler would take.
void Synth::StillRun(std::int16_t* out, std::size_t frames) {
  opl3_chip& c = *chip_;
  std::uint64_t steps = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    while (c.samplecnt >= c.rateratio) {
      c.samplecnt -= c.rateratio;
      ++steps;
    }
    out[2 * i] = c.samples[0];
    out[2 * i + 1] = c.samples[1];
    c.samplecnt += kResampleUnit;
  }
  StillSkip(steps);
}

}  // namespace pc::opl
