#include "pc/sound/soundblaster.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "pc/config.h"
#include "pc/ports.h"
#include "pc/sound/mixer.h"

namespace pc::sb {
namespace {

constexpr std::uint16_t kReset = kBase + 0x6, kReadData = kBase + 0xA, kWrite = kBase + 0xC,
                        kReadStatus = kBase + 0xE;

std::uint8_t PortRead(std::uint16_t port);
void PortWrite(std::uint16_t port, std::uint8_t value);

enum class Stream { kNone, kDac, kHifi };

struct State {
  // --- the DSP ---
  bool in_reset = false;
  bool speaker = false;
  std::deque<std::uint8_t> replies;  // bytes waiting at the read-data port
  std::uint8_t last_reply = 0xAA;
  int command = -1;        // command waiting for its argument byte
  std::uint8_t dac = 128;  // level of the direct DAC

  // --- the stream a player feeds ---
  Stream stream = Stream::kNone;
  DacFeed dac_feed = nullptr;
  HifiFeed hifi_feed = nullptr;
  unsigned stream_rate = 0;
  std::uint64_t out_frame = 0;       // mixer frames rendered since the stream started
  std::uint64_t buffer_first = 0;    // stream index of buffer[0]
  std::vector<std::uint8_t> buffer;  // fetched, not yet fully used samples
  std::vector<std::int16_t> hifi;

  // The ports are there from power-on; whether a card answers on them is
  // looked up in the configuration at each access.
  PortRange ports{kReset, kReadStatus, PortRead, PortWrite};
};
State state;

void Reply(std::uint8_t b) { state.replies.push_back(b); }

void Render(std::int32_t* out, std::size_t frames);
// The card joins the mixer when it first has something to play.
void JoinMixer() {
  static const bool added = (audio::AddSource(Render), true);
  (void)added;
}

void Command(std::uint8_t c) {
  switch (c) {
    case 0x10:  // direct DAC output, one argument
    case 0x40:  // time constant, one argument (no DMA here)
    case 0xE0:  // identification: answers the complement of its argument
      state.command = c;
      break;
    case 0xD1:
    case 0xD3:
      audio::Sync();
      state.speaker = c == 0xD1;
      break;
    case 0xD8:
      Reply(state.speaker ? 0xFF : 0x00);
      break;
    case 0xE1:  // version 2.01
      Reply(2);
      Reply(1);
      break;
    default:
      break;
  }
}

void Argument(std::uint8_t value) {
  const int c = state.command;
  state.command = -1;
  if (c == 0x10) {
    JoinMixer();
    audio::Sync();
    state.dac = value;
  } else if (c == 0xE0) {
    Reply(static_cast<std::uint8_t>(~value));
  }
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (!config().soundblaster) return;
  if (port == kReset) {
    const bool start = value & 1;
    if (state.in_reset && !start) {  // the falling edge completes the reset
      audio::Sync();
      state.replies.assign(1, 0xAA);
      state.command = -1;
      state.speaker = false;
      state.dac = 128;
    }
    state.in_reset = start;
  } else if (port == kWrite && !state.in_reset) {
    if (state.command >= 0)
      Argument(value);
    else
      Command(value);
  }
}

std::uint8_t PortRead(std::uint16_t port) {
  if (!config().soundblaster) return 0xFF;  // no card: an empty bus
  switch (port) {
    case kReadData:
      if (!state.replies.empty()) {
        state.last_reply = state.replies.front();
        state.replies.pop_front();
      }
      return state.last_reply;
    case kReadStatus:
      return state.replies.empty() ? 0x7F : 0xFF;
    case kWrite:
      return 0x7F;  // bit 7 clear: ready for a command
    default:
      return 0xFF;
  }
}

std::int32_t Level(std::uint8_t u) { return (std::int32_t{u} - 128) * 256; }

// Mixes `frames` frames of the DAC stream, linearly interpolated between the
// two stream samples around each mixer frame's time.
void RenderDac(std::int32_t* out, std::size_t frames) {
  const std::uint64_t first = state.out_frame * state.stream_rate / audio::kRate;
  const std::uint64_t last =
      ((state.out_frame + frames - 1) * state.stream_rate) / audio::kRate + 1;
  // Drop what lies before this span, fetch what it needs.
  const std::size_t drop = static_cast<std::size_t>(
      std::min<std::uint64_t>(first - state.buffer_first, state.buffer.size()));
  state.buffer.erase(state.buffer.begin(), state.buffer.begin() + static_cast<long>(drop));
  state.buffer_first += drop;
  const std::uint64_t have = state.buffer_first + state.buffer.size();
  if (last + 1 > have) {
    const std::size_t more = static_cast<std::size_t>(last + 1 - have);
    state.buffer.resize(state.buffer.size() + more, 128);
    state.dac_feed(state.buffer.data() + state.buffer.size() - more, more);
  }
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint64_t pos = (state.out_frame + i) * state.stream_rate;
    const std::uint64_t k = pos / audio::kRate;
    const std::int64_t frac = static_cast<std::int64_t>(pos % audio::kRate);
    const std::int64_t a = Level(state.buffer[static_cast<std::size_t>(k - state.buffer_first)]),
                       b = Level(
                           state.buffer[static_cast<std::size_t>(k + 1 - state.buffer_first)]);
    const auto v = static_cast<std::int32_t>(a + (b - a) * frac / audio::kRate);
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
}

void RenderHifi(std::int32_t* out, std::size_t frames) {
  state.hifi.assign(frames * 2, 0);
  state.hifi_feed(state.hifi.data(), frames);
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] += state.hifi[i];
}

void Render(std::int32_t* out, std::size_t frames) {
  if (frames == 0) return;
  if (state.stream == Stream::kNone) {
    if (state.speaker && state.dac != 128)
      for (std::size_t i = 0; i < frames * 2; ++i) out[i] += Level(state.dac);
    return;
  }
  // The player runs whether or not the speaker is on; only the output is muted.
  static std::vector<std::int32_t> scratch;
  std::int32_t* target = out;
  if (!state.speaker) {
    scratch.assign(frames * 2, 0);
    target = scratch.data();
  }
  if (state.stream == Stream::kDac)
    RenderDac(target, frames);
  else
    RenderHifi(target, frames);
  state.out_frame += frames;
}

void BeginStream(Stream kind) {
  JoinMixer();
  audio::Sync();
  state.stream = kind;
  state.out_frame = 0;
  state.buffer_first = 0;
  state.buffer.clear();
}

}  // namespace

void Init() { state = State{}; }

void StartDacStream(unsigned rate, DacFeed feed) {
  BeginStream(Stream::kDac);
  state.stream_rate = std::clamp(rate, 1u, audio::kRate);
  state.dac_feed = feed;
}

void StartHifiStream(HifiFeed feed) {
  BeginStream(Stream::kHifi);
  state.hifi_feed = feed;
}

void StopStream() {
  audio::Sync();
  state.stream = Stream::kNone;
  state.dac = 128;
  state.buffer.clear();
}

bool SpeakerOn() { return state.speaker; }

}  // namespace pc::sb
