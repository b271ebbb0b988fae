// The CRT controller's registers as the display reads them.
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

struct Crtc {
  std::uint16_t start_address = 0;      // 0Ch/0Dh, in character cells (words)
  std::uint8_t preset_row_scan = 0;     // 08h bits 0-4
  std::uint8_t max_scan_line = 15;      // 09h bits 0-4
  std::uint8_t cursor_start = 6;        // 0Ah (bit 5 = cursor off)
  std::uint8_t cursor_end = 7;          // 0Bh bits 0-4
  std::uint16_t cursor_location = 0;    // 0Eh/0Fh, in cells
  std::uint8_t offset = 40;             // 13h, words per row
  std::array<std::uint8_t, 25> regs{};  // raw register file
};

// A cursor shape shows when bit 5 of its start is clear and start <= end <= max scan line.
bool CursorShapeVisible(const Crtc& crtc);

}  // namespace pc::video
