#include "sound/mod_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <memory>
#include <ostream>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/ports.h"
#include "pc/sound/mixer.h"
#include "pc/sound/soundblaster.h"
#include "pc/sound/speaker.h"
#include "sound/mod_layout.h"
#include "sound/module_formats.h"

namespace sound {
namespace {

// Conventional memory DOS has left once the viewer is loaded: it keeps its
// own heap small so that modules fit.
constexpr std::uint32_t kDefaultFree = 400 * 1024;

const char* const kNames[kModDeviceCount] = {
    "PC Speaker           ", "D/A converter on LPT1",   "D/A converter on LPT2",
    "D/A converter on LPT3", "D/A on 1&2   (Stereo)",   "D/A on 1&2     (Mono)",
    "Reserved             ", "Sound Blaster   (2?0)",   "Mono D/A User Defined",
    "Stereo D/A User Def  ", "\"Stereo-on-1\"  (LPT?)", "Disney Snd Src (LPT1)",
    "Disney Snd Src (LPT2)", "Disney Snd Src (LPT3)",   "Quad-on-one    (LPT?)",
    "No sound             "};

// The player's state: the memory it may use, the detected devices' ports,
// the channel volumes and the module playing.
struct State {
  std::uint32_t free_memory = kDefaultFree;
  std::array<std::uint16_t, kModDeviceCount> ports{};
  std::uint8_t volumes[4] = {0, 0, 0, 0};
  std::unique_ptr<openmpt::module_ext> module;
  openmpt::ext::interactive* interactive = nullptr;
  int playing_device = -1;
  unsigned playing_rate = 0;
  std::vector<float> mono;
};
State state;

// The library's diagnostics go nowhere: the viewer has no log.
std::ostream& Quiet() {
  static std::ostream sink(nullptr);
  return sink;
}

// The machine has no printer ports, so the printer-port devices stay empty.
// The speaker and "No sound" are always there; the others need a port.
constexpr std::uint16_t kAlways = 1;

bool DspAnswers(std::uint16_t base) {
  pc::Out(base + 0x6, 1);
  pc::Out(base + 0x6, 0);
  for (int tries = 0; tries < 100; ++tries)
    if ((pc::In(base + 0xE) & 0x80) && pc::In(base + 0xA) == 0xAA) return true;
  return false;
}

void DspWrite(std::uint16_t base, std::uint8_t value) {
  for (int tries = 0; tries < 1000 && (pc::In(base + 0xC) & 0x80); ++tries) {
  }
  pc::Out(base + 0xC, value);
}

void ApplyVolumes() {
  if (!state.interactive) return;
  const std::int32_t channels = state.module->get_num_channels();
  for (std::int32_t c = 0; c < channels; ++c)
    state.interactive->set_channel_volume(c, state.volumes[c % 4] / 256.0);
}

std::uint8_t ToDac(float v) {
  const long s = std::lround(v * 128.0f) + 128;
  return static_cast<std::uint8_t>(std::clamp(s, 0l, 255l));
}

void FeedDac(std::uint8_t* out, std::size_t count) {
  state.mono.resize(count);
  const std::size_t got = state.module
                              ? state.module->read(static_cast<std::int32_t>(state.playing_rate),
                                                   count, state.mono.data())
                              : 0;
  std::fill(state.mono.begin() + static_cast<long>(got), state.mono.end(), 0.0f);
  for (std::size_t i = 0; i < count; ++i) out[i] = ToDac(state.mono[i]);
}

void FeedHifi(std::int16_t* out, std::size_t frames) {
  const std::size_t got =
      state.module ? state.module->read_interleaved_stereo(pc::audio::kRate, frames, out) : 0;
  std::fill(out + 2 * got, out + 2 * frames, std::int16_t{0});
}

// DOS allocation: a block takes its size in 16-byte paragraphs plus one for
// its arena header.
bool Allocate(std::uint64_t bytes, std::uint64_t& used) {
  used += (bytes + 15) / 16 * 16 + 16;
  return used <= state.free_memory;
}

// Walks the blocks as the loader reads them: the header with all patterns,
// then each sample; each must be obtained and then filled from the file.
ModResult WalkBlocks(const ModSizes& s, std::uint64_t file_size, int instruments) {
  std::uint64_t used = 0;
  std::uint64_t end = s.header + std::uint64_t{s.patterns} * 1024;
  if (!Allocate(end, used)) return kModOutOfMemory;
  if (file_size < end) return kModNotAMod;
  for (int i = 0; i < instruments; ++i) {
    const std::uint32_t bytes = s.sample_bytes[i];
    if (bytes == 0) continue;
    if (!Allocate(bytes, used)) return kModOutOfMemory;
    end += bytes;
    if (file_size < end && !(end == s.needed && file_size + 4 == end && bytes >= 4))
      return kModNotAMod;
  }
  return kModPlaying;
}

// Reads the file on into bytes[at..]; false when it ends (or fails) first.
bool FillFrom(int handle, std::vector<std::uint8_t>& bytes, std::size_t at) {
  while (at < bytes.size()) {
    const std::uint32_t n =
        pc::dos::Read(handle, bytes.data() + at, static_cast<std::uint32_t>(bytes.size() - at))
            .value_or(0);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

// Reads an open module file as the loader does; on success `bytes` holds
// the module (without what follows it, such as a SAUCE record).
ModResult LoadModule(int handle, std::vector<std::uint8_t>& bytes, ModLayout& layout) {
  const std::uint32_t size = pc::dos::Size(handle).value_or(0);
  std::uint8_t head[kModHeaderBytes] = {};
  const std::uint32_t head_read =
      size > 0 ? pc::dos::Read(handle, head, kModHeaderBytes).value_or(0) : 0;
  if (head_read == 0) return kModNotAMod;
  const std::uint64_t file_size = size;
  const std::size_t head_size = head_read;

  layout = ModLayoutOf(head, head_size, file_size);
  const int instruments = layout == ModLayout::kSoundtracker ? 15 : 31;
  ModSizes s;
  if (!ModSizesOf(head, head_size, instruments, s)) return kModNotAMod;
  // A file that fails the size rule still meets the loader's order of
  // blocks: memory for a block may run out before the file does.
  const ModResult result = WalkBlocks(s, file_size, instruments);
  if (result != kModPlaying) return result;
  if (layout == ModLayout::kNone) return kModNotAMod;

  bytes.assign(head, head + head_size);
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file_size, s.needed)));
  return FillFrom(handle, bytes, head_size) ? kModPlaying : kModNotAMod;
}

// Any other tracker format is read whole and judged by the library alone:
// those players ran with the memory of their time, not in 400 KB.
ModResult LoadTrackerModule(int handle, std::vector<std::uint8_t>& bytes) {
  const std::uint32_t size = pc::dos::Size(handle).value_or(0);
  if (size == 0) return kModNotAMod;
  if (size > kTrackerFileLimit) return kModOutOfMemory;
  bytes.resize(size);
  return FillFrom(handle, bytes, 0) ? kModPlaying : kModNotAMod;
}

std::unique_ptr<openmpt::module_ext> Construct(const std::vector<std::uint8_t>& bytes) {
  try {
    return std::make_unique<openmpt::module_ext>(bytes, Quiet());
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The library insists on a known signature where we take any file that
// holds its data as a 4-channel module: such a file gets the ProTracker
// one when it is refused as it stands.
std::unique_ptr<openmpt::module_ext> OpenModule(std::vector<std::uint8_t>& bytes,
                                                ModLayout layout) {
  if (auto m = Construct(bytes)) return m;
  if (layout != ModLayout::kProTracker) return nullptr;
  std::memcpy(bytes.data() + 1080, "M.K.", 4);
  return Construct(bytes);
}

int Fallback(int device) {
  device = std::clamp(device, 0, kModDeviceCount - 1);
  for (int i = 0; i < kModDeviceCount; ++i) {
    const int d = (device + i) % kModDeviceCount;
    if (state.ports[d]) return d;
  }
  return kModNoSound;
}

}  // namespace

std::string ModDeviceName(int device) {
  if (device < 0 || device >= kModDeviceCount) return {};
  std::string name = kNames[device];
  if (device == kModSoundBlaster && state.ports[device])
    name[18] = static_cast<char>('0' + ((state.ports[device] >> 4) & 0xF));
  return name;
}

std::uint16_t ModDevicePort(int device) {
  return device >= 0 && device < kModDeviceCount ? state.ports[device] : 0;
}

void ModDetectDevices() {
  state.ports.fill(0);
  state.ports[0] = kAlways;
  state.ports[kModNoSound] = kAlways;
  for (std::uint16_t base = 0x210; base <= 0x260; base += 0x10) {
    if (DspAnswers(base)) {
      state.ports[kModSoundBlaster] = base;
      DspWrite(base, 0xD1);
      break;
    }
  }
}

void ModSetVolumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4) {
  pc::audio::Sync();  // the new volumes start at this sample
  state.volumes[0] = v1;
  state.volumes[1] = v2;
  state.volumes[2] = v3;
  state.volumes[3] = v4;
  ApplyVolumes();
}

ModResult ModPlay(const std::string& name, int device, unsigned rate, int skip_volume_slides,
                  int end_mode) {
  (void)skip_volume_slides;
  if (state.module) return kModAlreadyPlaying;
  const pc::dos::Result<int> handle = pc::dos::Open(name);
  if (!handle) return kModNotAMod;
  std::vector<std::uint8_t> bytes;
  ModLayout layout = ModLayout::kNone;
  const ModResult result = IsTrackerModule(name) ? LoadTrackerModule(*handle, bytes)
                                                 : LoadModule(*handle, bytes, layout);
  static_cast<void>(pc::dos::Close(*handle));
  if (result != kModPlaying) return result;

  state.module = OpenModule(bytes, layout);
  // A file the library cannot make sense of holds no module for us either.
  if (!state.module) return kModNotAMod;
  state.module->set_repeat_count(end_mode == 4 ? -1 : 0);
  state.interactive = static_cast<openmpt::ext::interactive*>(
      state.module->get_interface(openmpt::ext::interactive_id));
  ApplyVolumes();
  state.playing_device = Fallback(device);
  state.playing_rate = std::clamp(rate, 1000u, pc::audio::kRate);
  if (state.playing_device == kModSoundBlaster) {
    if (pc::config().mod_hifi)
      pc::sb::StartHifiStream(FeedHifi);
    else
      pc::sb::StartDacStream(state.playing_rate, FeedDac);
  }
  return kModPlaying;
}

void ModStop() {
  if (!state.module) return;
  pc::audio::Sync();
  if (state.playing_device == kModSoundBlaster) pc::sb::StopStream();
  pc::speaker::Off();  // the player leaves the speaker gate closed
  state.module.reset();
  state.interactive = nullptr;
  state.playing_device = -1;
}

int ModPlayingDevice() { return state.playing_device; }

void ResetModPlayer() {
  ModStop();
  state = State{};
}

void ModSetFreeMemory(std::uint32_t bytes) { state.free_memory = bytes; }
std::uint32_t ModDefaultFreeMemory() { return kDefaultFree; }

}  // namespace sound
