#include "pc/soundblaster.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "pc/audio.h"
#include "pc/config.h"
#include "pc/ports.h"

namespace pc::sb {
namespace {

constexpr std::uint16_t kReset = kBase + 0x6, kReadData = kBase + 0xA, kWrite = kBase + 0xC,
                        kReadStatus = kBase + 0xE;

// --- the DSP ---
bool in_reset = false;
bool speaker = false;
std::deque<std::uint8_t> replies;  // bytes waiting at the read-data port
std::uint8_t last_reply = 0xAA;
int command = -1;        // command waiting for its argument byte
std::uint8_t dac = 128;  // level of the direct DAC

// --- the stream a player feeds ---
enum class Stream { kNone, kDac, kHifi } stream = Stream::kNone;
DacFeed dac_feed = nullptr;
HifiFeed hifi_feed = nullptr;
unsigned stream_rate = 0;
std::uint64_t out_frame = 0;       // mixer frames rendered since the stream started
std::uint64_t buffer_first = 0;    // stream index of buffer[0]
std::vector<std::uint8_t> buffer;  // fetched, not yet fully used samples
std::vector<std::int16_t> hifi;

void Reply(std::uint8_t b) { replies.push_back(b); }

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
      command = c;
      break;
    case 0xD1:
    case 0xD3:
      audio::Sync();
      speaker = c == 0xD1;
      break;
    case 0xD8:
      Reply(speaker ? 0xFF : 0x00);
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
  const int c = command;
  command = -1;
  if (c == 0x10) {
    JoinMixer();
    audio::Sync();
    dac = value;
  } else if (c == 0xE0) {
    Reply(static_cast<std::uint8_t>(~value));
  }
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (!config().soundblaster) return;
  if (port == kReset) {
    const bool start = value & 1;
    if (in_reset && !start) {  // the falling edge completes the reset
      audio::Sync();
      replies.assign(1, 0xAA);
      command = -1;
      speaker = false;
      dac = 128;
    }
    in_reset = start;
  } else if (port == kWrite && !in_reset) {
    if (command >= 0)
      Argument(value);
    else
      Command(value);
  }
}

std::uint8_t PortRead(std::uint16_t port) {
  if (!config().soundblaster) return 0xFF;  // no card: an empty bus
  switch (port) {
    case kReadData:
      if (!replies.empty()) {
        last_reply = replies.front();
        replies.pop_front();
      }
      return last_reply;
    case kReadStatus:
      return replies.empty() ? 0x7F : 0xFF;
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
  const std::uint64_t first = out_frame * stream_rate / audio::kRate;
  const std::uint64_t last = ((out_frame + frames - 1) * stream_rate) / audio::kRate + 1;
  // Drop what lies before this span, fetch what it needs.
  const std::size_t drop =
      static_cast<std::size_t>(std::min<std::uint64_t>(first - buffer_first, buffer.size()));
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(drop));
  buffer_first += drop;
  const std::uint64_t have = buffer_first + buffer.size();
  if (last + 1 > have) {
    const std::size_t more = static_cast<std::size_t>(last + 1 - have);
    buffer.resize(buffer.size() + more, 128);
    dac_feed(buffer.data() + buffer.size() - more, more);
  }
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint64_t pos = (out_frame + i) * stream_rate;
    const std::uint64_t k = pos / audio::kRate;
    const std::int64_t frac = static_cast<std::int64_t>(pos % audio::kRate);
    const std::int64_t a = Level(buffer[k - buffer_first]), b = Level(buffer[k + 1 - buffer_first]);
    const auto v = static_cast<std::int32_t>(a + (b - a) * frac / audio::kRate);
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
}

void RenderHifi(std::int32_t* out, std::size_t frames) {
  hifi.assign(frames * 2, 0);
  hifi_feed(hifi.data(), frames);
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] += hifi[i];
}

void Render(std::int32_t* out, std::size_t frames) {
  if (frames == 0) return;
  if (stream == Stream::kNone) {
    if (speaker && dac != 128)
      for (std::size_t i = 0; i < frames * 2; ++i) out[i] += Level(dac);
    return;
  }
  // The player runs whether or not the speaker is on; only the output is muted.
  static std::vector<std::int32_t> scratch;
  std::int32_t* target = out;
  if (!speaker) {
    scratch.assign(frames * 2, 0);
    target = scratch.data();
  }
  if (stream == Stream::kDac)
    RenderDac(target, frames);
  else
    RenderHifi(target, frames);
  out_frame += frames;
}

void RegisterCard() {
  for (std::uint16_t p : {kReset, kReadData, kWrite, kReadStatus})
    RegisterPorts(p, p, PortRead, PortWrite);
}
// The ports are there from power-on; whether a card answers on them is
// looked up in the configuration at each access.
const bool registered = (RegisterCard(), true);

void BeginStream(Stream kind) {
  JoinMixer();
  audio::Sync();
  stream = kind;
  out_frame = 0;
  buffer_first = 0;
  buffer.clear();
}

}  // namespace

void Init() {
  (void)registered;
  RegisterCard();
  stream = Stream::kNone;
  in_reset = false;
  speaker = false;
  replies.clear();
  last_reply = 0xAA;
  command = -1;
  dac = 128;
}

void StartDacStream(unsigned rate, DacFeed feed) {
  BeginStream(Stream::kDac);
  stream_rate = std::clamp(rate, 1u, audio::kRate);
  dac_feed = feed;
}

void StartHifiStream(HifiFeed feed) {
  BeginStream(Stream::kHifi);
  hifi_feed = feed;
}

void StopStream() {
  audio::Sync();
  stream = Stream::kNone;
  dac = 128;
  buffer.clear();
}

bool SpeakerOn() { return speaker; }

}  // namespace pc::sb
