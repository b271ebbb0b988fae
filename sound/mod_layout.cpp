#include "sound/mod_layout.h"

#include <algorithm>

namespace sound {

namespace {

constexpr std::size_t kNameBytes = 20;
constexpr std::size_t kSampleRecord = 30;
constexpr std::size_t kOrderEntries = 128;
constexpr std::uint32_t kPatternBytes = 64 * 4 * 4;  // 64 rows, 4 channels, 4 bytes

std::uint32_t Word(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// Offset of the song length byte; the order list follows the restart byte.
std::size_t SongLengthAt(int instruments) { return kNameBytes + instruments * kSampleRecord; }

// A 15-instrument file has no signature, so its header must at least look
// like one before we trust it.
bool PlausibleSoundtracker(const std::uint8_t* data) {
  for (int i = 0; i < 15; ++i) {
    const std::uint8_t* rec = data + kNameBytes + i * kSampleRecord;
    if (rec[25] > 64) return false;  // volume
  }
  const std::size_t at = SongLengthAt(15);
  if (data[at] < 1 || data[at] > kOrderEntries) return false;
  for (std::size_t i = 0; i < kOrderEntries; ++i)
    if (data[at + 2 + i] >= 64) return false;
  return true;
}

}  // namespace

bool ModSizesOf(const std::uint8_t* data, std::size_t size, int instruments, ModSizes& out) {
  const std::size_t orders = SongLengthAt(instruments) + 2;
  const std::size_t header = orders + kOrderEntries + (instruments == 31 ? 4 : 0);
  if (size < header) return false;
  out = ModSizes{};
  out.header = static_cast<std::uint32_t>(header);
  std::uint32_t highest = 0;
  for (std::size_t i = 0; i < kOrderEntries; ++i)
    if (data[orders + i] > highest) highest = data[orders + i];
  out.patterns = highest + 1;
  out.needed = header + std::uint64_t{out.patterns} * kPatternBytes;
  for (int i = 0; i < instruments; ++i) {
    const std::uint32_t bytes = 2 * Word(data + kNameBytes + i * kSampleRecord + 22);
    out.sample_bytes[i] = bytes;
    out.needed += bytes;
    if (bytes > 0) out.last_sample = bytes;
  }
  return true;
}

ModLayout ModLayoutOf(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size) {
  head_size = static_cast<std::size_t>(std::min<std::uint64_t>(head_size, file_size));
  ModSizes s;
  if (ModSizesOf(head, head_size, 31, s)) {
    if (file_size >= s.needed) return ModLayout::kProTracker;
    if (file_size + 4 == s.needed && s.last_sample >= 4) return ModLayout::kProTracker;
  }
  if (ModSizesOf(head, head_size, 15, s) && file_size >= s.needed && PlausibleSoundtracker(head))
    return ModLayout::kSoundtracker;
  return ModLayout::kNone;
}

}  // namespace sound
