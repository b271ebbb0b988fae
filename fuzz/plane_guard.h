// A canary past the visible 640x350 of each mode 10h plane: drawing that
// strays outside the screen changes it, and the fuzz target aborts.
#pragma once
#include <cstdlib>
#include <cstring>

#include "pc/video/video.h"

namespace fuzz {

constexpr std::size_t kVisiblePlaneBytes = 80 * 350;
constexpr std::uint8_t kCanary = 0xA5;

inline void GuardPlanes() {
  for (int p = 0; p < 4; ++p)
    std::memset(pc::video::Vram() + p * pc::video::kPlaneBytes + kVisiblePlaneBytes, kCanary,
                pc::video::kPlaneBytes - kVisiblePlaneBytes);
}

// One comparison per plane: the canary is checked after every input.
inline void CheckPlanes() {
  static const auto* const kExpected = [] {
    static std::uint8_t bytes[pc::video::kPlaneBytes - kVisiblePlaneBytes];
    std::memset(bytes, kCanary, sizeof bytes);
    return bytes;
  }();
  for (int p = 0; p < 4; ++p) {
    const std::uint8_t* g = pc::video::Vram() + p * pc::video::kPlaneBytes + kVisiblePlaneBytes;
    if (std::memcmp(g, kExpected, pc::video::kPlaneBytes - kVisiblePlaneBytes) != 0) std::abort();
  }
}

}  // namespace fuzz
