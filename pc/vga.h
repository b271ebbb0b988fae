// Constants of the virtual VGA shared by its devices, the BIOS services and
// the renderer: BIOS mode numbers and the sizes of video memory.
#pragma once
#include <cstddef>

namespace pc::video {

// BIOS mode numbers; 0x101 is the VESA 640x480x256 mode.
constexpr int kModeText = 0x03;
constexpr int kModeEga = 0x10;
constexpr int kModeMcga = 0x13;
constexpr int kModeVesa101 = 0x101;

constexpr std::size_t kTextBytes = 32768;        // B800h window
constexpr std::size_t kPlaneBytes = 65536;       // one of four planes
constexpr std::size_t kVramBytes = 1024 * 1024;  // 1 MB card (VESA needs > 256 KB)

}  // namespace pc::video
