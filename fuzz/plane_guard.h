// A canary past the visible 640x350 of each mode 10h plane: drawing that
// strays outside the screen changes it, and the fuzz target aborts.
#pragma once
#include <cstdlib>
#include <cstring>

#include "pc/video.h"

namespace fuzz {

constexpr std::size_t kVisiblePlaneBytes = 80 * 350;
constexpr std::uint8_t kCanary = 0xA5;

inline void GuardPlanes() {
  for (int p = 0; p < 4; ++p)
    std::memset(pc::video::Vram() + p * pc::video::kPlaneBytes + kVisiblePlaneBytes, kCanary,
                pc::video::kPlaneBytes - kVisiblePlaneBytes);
}

inline void CheckPlanes() {
  for (int p = 0; p < 4; ++p) {
    const std::uint8_t* g = pc::video::Vram() + p * pc::video::kPlaneBytes + kVisiblePlaneBytes;
    for (std::size_t i = 0; i < pc::video::kPlaneBytes - kVisiblePlaneBytes; ++i)
      if (g[i] != kCanary) std::abort();
  }
}

}  // namespace fuzz
