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
  std::uint32_t header = 0;    // bytes before the first pattern
  std::uint32_t patterns = 0;  // pattern count (1 + highest order entry)
  std::uint64_t needed = 0;    // header + patterns + every sample
  std::uint32_t last_sample = 0;  // byte length of the last non-empty sample
};

// Sizes as the 31- or 15-instrument layout reads them; false when the file
// is shorter than that layout's header.
bool ModSizesOf(const std::uint8_t* data, std::size_t size, int instruments, ModSizes& out);

// The 31-instrument rule first (a last sample that lacks exactly 4 bytes is
// accepted, as old trackers wrote them); when it fails, a complete and
// plausible 15-instrument module.
ModLayout ModLayoutOf(const std::uint8_t* data, std::size_t size);

}  // namespace sound
