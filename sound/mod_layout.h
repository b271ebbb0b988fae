// Size check of a MOD file before it is handed to the player library: a
// file counts as a module when it holds all the data its header announces.
// Pure functions of the bytes, so they can be fuzzed alone.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sound {

enum class ModLayout {
  kNone,         // too short for what its header announces: "Not a mod"
  kProTracker,   // 31 instruments, 1084-byte header
  kSoundtracker  // 15 instruments, 600-byte header, no signature
};

struct ModSizes {
  std::uint32_t header = 0;             // bytes before the first pattern
  std::uint32_t patterns = 0;           // pattern count (1 + highest order entry)
  std::uint64_t needed = 0;             // header + patterns + every sample
  std::uint32_t last_sample = 0;        // byte length of the last non-empty sample
  std::uint32_t sample_bytes[31] = {};  // per instrument, in file order
};

// The first 1084 bytes of a module (fewer when the file is shorter).
constexpr std::size_t kModHeaderBytes = 1084;

// Sizes as the 31- or 15-instrument layout reads them from the first
// `size` bytes; false when those are shorter than that layout's header.
bool ModSizesOf(const std::uint8_t* data, std::size_t size, int instruments, ModSizes& out);

// The 31-instrument rule first (a last sample that lacks exactly 4 bytes is
// accepted, as old trackers wrote them); when it fails, a complete and
// plausible 15-instrument module. `head` holds the file's first
// min(file_size, kModHeaderBytes) bytes; nothing beyond them is read.
ModLayout ModLayoutOf(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size);
// The same for a whole file in memory.
inline ModLayout ModLayoutOf(const std::uint8_t* data, std::size_t size) {
  return ModLayoutOf(data, size, size);
}

}  // namespace sound
