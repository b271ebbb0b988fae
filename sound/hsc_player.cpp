// The HSC player. The timer tick only raises a pending flag; HscPoll plays
// at most one tick per raised flag, so ticks missed by a slow caller are
// dropped rather than caught up. Every chip access goes through the ports.
#include "sound/hsc_player.h"

#include <algorithm>
#include <cstdint>

#include "pc/ports.h"
#include "pc/timer.h"
#include "sound/hsc.h"
#include "sound/hsc_module.h"

namespace sound {
namespace {

using hsc::kChannels;

constexpr int kCarrier[kChannels] = {0x03, 0x04, 0x05, 0x0B, 0x0C, 0x0D, 0x13, 0x14, 0x15};
constexpr int kModulator[kChannels] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
// F-numbers of C to B with the block equal to the octave (A4 = 440 Hz).
constexpr int kFNumber[12] = {345, 365, 387, 410, 435, 460, 488, 517, 547, 580, 614, 651};
constexpr int kSilentLevel = 63;

struct Channel {
  int instrument = 0;
  std::uint8_t carrier_level = 0;  // stored form (key-scale 1 and 3 exchanged)
  std::uint8_t modulator_level = 0;
  bool additive = false;
  std::uint8_t fine_tune = 0;
  std::uint8_t fnum_low = 0;
  std::uint8_t block_fnum_high = 0;  // register B0 without the key-on bit
};

struct Player {
  hsc::Module module;
  bool playing = false;
  bool fading = false;
  int fade_level = 0;
  int position = -1;
  int row = 0;
  int speed = 2;
  int countdown = 1;
  Channel channels[kChannels];
};

// The player, whether the tick may raise the pending flag, the flag, and the
// tick vector the player took over.
struct State {
  Player player;
  bool polled = true;
  volatile std::uint8_t pending = 0;
  pc::TickHandler saved_handler = nullptr;
};
State state;

void Write(int reg, int value) {
  pc::Out(0x388, static_cast<std::uint8_t>(reg));
  pc::Out(0x389, static_cast<std::uint8_t>(value));
}

// Stored levels have key-scale values 1 and 3 exchanged.
std::uint8_t ChipLevel(std::uint8_t stored, int fade) {
  static constexpr std::uint8_t kKeyScale[4] = {0, 3, 2, 1};
  const int attenuation = std::min(kSilentLevel, (stored & 0x3F) + fade);
  return static_cast<std::uint8_t>(kKeyScale[stored >> 6] << 6 | attenuation);
}

void WriteLevels(int c) {
  const Channel& ch = state.player.channels[c];
  // In FM the modulator shapes the tone; only an audible operator fades.
  Write(0x40 + kCarrier[c], ChipLevel(ch.carrier_level, state.player.fade_level));
  Write(0x40 + kModulator[c],
        ChipLevel(ch.modulator_level, ch.additive ? state.player.fade_level : 0));
}

void LoadInstrument(int c, int instrument) {
  const std::uint8_t* r = state.player.module.Instrument(instrument);
  Channel& ch = state.player.channels[c];
  ch.instrument = instrument;
  ch.carrier_level = r[2];
  ch.modulator_level = r[3];
  ch.additive = r[8] & 1;
  ch.fine_tune = r[11] >> 4;
  Write(0x20 + kCarrier[c], r[0]);
  Write(0x20 + kModulator[c], r[1]);
  WriteLevels(c);
  Write(0x60 + kCarrier[c], r[4]);
  Write(0x60 + kModulator[c], r[5]);
  Write(0x80 + kCarrier[c], r[6]);
  Write(0x80 + kModulator[c], r[7]);
  Write(0xC0 + c, r[8]);
  Write(0xE0 + kCarrier[c], r[9]);
  Write(0xE0 + kModulator[c], r[10]);
}

void KeyOff(int c) { Write(0xB0 + c, state.player.channels[c].block_fnum_high); }

void NoteOn(int c, int note) {
  Channel& ch = state.player.channels[c];
  const int fnum = kFNumber[note % 12];
  KeyOff(c);
  ch.fnum_low = static_cast<std::uint8_t>((fnum & 0xFF) + ch.fine_tune);
  ch.block_fnum_high = static_cast<std::uint8_t>((note / 12) << 2 | fnum >> 8);
  Write(0xA0 + c, ch.fnum_low);
  Write(0xB0 + c, 0x20 | ch.block_fnum_high);
}

// Key off everywhere, then the quietest levels and the fastest release so
// that nothing goes on sounding, then everything else cleared.
void ResetChip() {
  for (int c = 0; c < kChannels; ++c) Write(0xB0 + c, 0);
  for (int c = 0; c < kChannels; ++c) {
    for (int op : {kCarrier[c], kModulator[c]}) {
      Write(0x40 + op, kSilentLevel);
      Write(0x60 + op, 0xFF);
      Write(0x80 + op, 0xFF);
      Write(0x20 + op, 0);
      Write(0xE0 + op, 0);
    }
    Write(0xA0 + c, 0);
    Write(0xC0 + c, 0);
  }
  Write(0x08, 0);
  Write(0xBD, 0);
  Write(0x01, 0x20);  // instruments may choose wave forms
}

// Returns true when the event ends the pattern.
bool PlayEvent(int c, hsc::Event e) {
  Channel& ch = state.player.channels[c];
  if (e.note == hsc::kInstrumentChange) {
    const int instrument = e.effect & 0x7F;
    if (instrument != ch.instrument) {
      KeyOff(c);
      LoadInstrument(c, instrument);
    }
    return false;
  }
  // Faded all the way, the music goes on without starting notes: the
  // quietest level alone would still be heard.
  const bool silent = state.player.fade_level >= kSilentLevel;
  if (e.note == hsc::kKeyOff)
    KeyOff(c);
  else if (e.note >= 1 && e.note <= 96 && !silent)
    NoteOn(c, e.note - 1);

  if (e.effect == hsc::kPatternBreak) return true;
  const int x = e.effect & 0x0F;
  switch (e.effect >> 4) {
    case 0x1:
    case 0x2:
      ch.fnum_low =
          static_cast<std::uint8_t>(ch.fnum_low + (e.effect >> 4 == 1 ? x + 1 : -(x + 1)));
      Write(0xA0 + c, ch.fnum_low);
      break;
    case 0xA:
      ch.carrier_level = static_cast<std::uint8_t>(x * 4);
      WriteLevels(c);
      break;
    case 0xB:
      ch.modulator_level = static_cast<std::uint8_t>(x * 4);
      WriteLevels(c);
      break;
    case 0xC:  // the audible operators: the modulator too when additive
      ch.carrier_level = static_cast<std::uint8_t>(x * 4);
      if (ch.additive) ch.modulator_level = ch.carrier_level;
      WriteLevels(c);
      break;
    case 0xF:
      state.player.speed = x + 1;
      break;
    default:
      break;
  }
  return false;
}

void PlayRow() {
  if (state.player.position < 0) return;
  const int pattern = state.player.module.Order(state.player.position);
  bool pattern_break = false;
  for (int c = 0; c < kChannels; ++c)
    pattern_break |= PlayEvent(c, state.player.module.At(pattern, state.player.row, c));
  if (pattern_break || ++state.player.row == hsc::kRows) {
    state.player.row = 0;
    state.player.position = hsc::NextPosition(state.player.module, state.player.position);
  }
}

void PlayTick() {
  if (state.player.fading && state.player.fade_level < kSilentLevel) {
    ++state.player.fade_level;
    for (int c = 0; c < kChannels; ++c) WriteLevels(c);
    if (state.player.fade_level == kSilentLevel)
      for (int c = 0; c < kChannels; ++c) KeyOff(c);
  }
  if (--state.player.countdown > 0) return;
  PlayRow();
  state.player.countdown = state.player.speed;
}

// Interrupt 1Ch while a module plays.
void OnTimerTick() {
  if (state.polled)
    state.pending = 1;
  else
    PlayTick();
}

}  // namespace

void HscSetPolled(bool on) { state.polled = on; }

void HscPlayModule(const hsc::Module& module) {
  HscStop();
  state.player = Player{};
  state.player.module = module;
  ResetChip();
  for (int c = 0; c < kChannels; ++c) LoadInstrument(c, c);
  state.player.position = hsc::FirstPosition(module);
  state.pending = 0;
  state.saved_handler = pc::SetTickHandler(OnTimerTick);
  state.player.playing = true;
}

void HscPlay(const std::uint8_t* module) {
  if (module == nullptr) return;
  const std::size_t size = module == BuiltInTune ? BuiltInTuneSize : hsc::ExtentFromOrders(module);
  if (const auto view = hsc::ReadModule(module, size)) HscPlayModule(*view);
}

void HscPoll() {
  if (!state.pending) return;
  if (state.player.playing) PlayTick();
  state.pending = 0;
}

void HscFadeOut() {
  if (state.player.playing) state.player.fading = true;
}

void HscStop() {
  if (!state.player.playing) return;
  // A machine reset in between has already put its own vector back.
  if (pc::GetTickHandler() == OnTimerTick) pc::SetTickHandler(state.saved_handler);
  ResetChip();
  state.player.playing = false;
}

void HscNotesOff() {
  if (!state.player.playing) return;
  for (int c = 0; c < kChannels; ++c) KeyOff(c);
}

void HscRelease() {}

void ResetHsc() {
  HscStop();
  state = State{};
}

}  // namespace sound
