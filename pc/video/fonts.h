// Code page 437 bitmap fonts, converted at build time: the text mode's 8x16
// set from Debian's console-data, the 8x8 and 8x14 sets of the graphics
// modes from the vgabios ROM image. One byte per glyph row, bit 7 = left.
#pragma once
#include <cstdint>

namespace pc::fonts {

extern const std::uint8_t k8x8[256 * 8];
extern const std::uint8_t k8x14[256 * 14];
extern const std::uint8_t k8x16[256 * 16];

}  // namespace pc::fonts
