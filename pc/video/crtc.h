// The CRT controller (ports 3D4h/3D5h): display start, preset row scan,
// cell height, cursor shape and location, row offset.
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

// The registers as the display reads them.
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

// CRTC register indexes the BIOS and the programs use.
enum CrtcRegister : int {
  kCrtcPresetRowScan = 0x08,
  kCrtcMaxScanLine = 0x09,
  kCrtcCursorStart = 0x0A,
  kCrtcCursorEnd = 0x0B,
  kCrtcStartHigh = 0x0C,
  kCrtcStartLow = 0x0D,
  kCrtcCursorHigh = 0x0E,
  kCrtcCursorLow = 0x0F,
  kCrtcOffset = 0x13,
};

// A cursor shape shows when bit 5 of its start is clear and start <= end <= max scan line.
bool CursorShapeVisible(const Crtc& crtc);

const Crtc& CrtcState();
void SetCrtcRegister(int index, std::uint8_t value);
// The registers a BIOS mode set programs (the index register is kept).
void LoadCrtcForMode(int mode);
// Power-on: registers cleared, ports claimed.
void ResetCrtc();

}  // namespace pc::video
