// The window's icon: the project's icon, drawn at build time.
#pragma once
#include <cstdint>
#include <vector>

namespace frontend {

struct IconPixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows top down
};

// Empty (0x0) if the embedded picture cannot be decoded.
IconPixels WindowIcon();

}  // namespace frontend
