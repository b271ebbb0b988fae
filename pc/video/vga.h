// Constants of the virtual VGA shared by its devices, the BIOS services and
// the renderer: BIOS mode numbers, the sizes of video memory, port numbers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::video {

// BIOS mode numbers; 0x101 is the VESA 640x480x256 mode, 0x112 the VESA
// 640x480 true-colour mode (32 bits a pixel: blue, green, red, unused).
constexpr int kModeText = 0x03;
constexpr int kModeEga = 0x10;
constexpr int kModeMcga = 0x13;
constexpr int kModeVesa101 = 0x101;
constexpr int kModeVesa112 = 0x112;
constexpr int kTrueColourBytes = 4;                       // bytes a pixel in 112h
constexpr int kTrueColourPitch = 640 * kTrueColourBytes;  // bytes a scan line

constexpr std::size_t kTextBytes = 32768;   // B800h window
constexpr std::size_t kPlaneBytes = 65536;  // one of four planes
// A 4 MB card: mode 112h needs 1.2 MB for one screen. The display's address
// counter wraps at the end of the memory, so it is a ring of scan lines.
constexpr std::size_t kVramBytes = 4 * 1024 * 1024;

// I/O ports of the card (colour addresses).
constexpr std::uint16_t kAttributePort = 0x3C0;      // index and data, by the flip-flop
constexpr std::uint16_t kAttributeReadPort = 0x3C1;  // data read
constexpr std::uint16_t kMiscOutputWrite = 0x3C2;
constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint16_t kDacMaskPort = 0x3C6;
constexpr std::uint16_t kDacReadIndex = 0x3C7;  // write: read index; read: DAC state
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kMiscOutputRead = 0x3CC;
constexpr std::uint16_t kGraphicsIndex = 0x3CE;
constexpr std::uint16_t kGraphicsData = 0x3CF;
constexpr std::uint16_t kCrtcIndex = 0x3D4;
constexpr std::uint16_t kCrtcData = 0x3D5;
constexpr std::uint16_t kInputStatus = 0x3DA;  // bit 3: vertical retrace

}  // namespace pc::video
