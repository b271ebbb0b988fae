// Mode 10h planes: the sequencer map mask and the graphics controller as the
// CPU sees them through A000h (latches, set/reset, rotate and logical
// function, bit mask, write modes 0-3, read modes 0 and 1), and the BIOS
// teletype on the graphics screen.
#include "pc/vga_planar.h"

#include <cstring>

#include "pc/fonts.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "pc/video.h"

namespace pc::vga_planar {
namespace {

constexpr int kBytesPerRow = 80;
constexpr int kRows = 350;
constexpr int kCellHeight = 14;
constexpr int kColumns = 80, kTextRows = 25;

std::uint8_t seq_index = 0, map_mask = 0x0F;
std::uint8_t gc_index = 0;
std::uint8_t gc[9] = {};  // graphics controller registers 0-8
std::uint8_t latch[4] = {};

// Register indexes of the graphics controller.
enum : int {
  kSetReset = 0,
  kEnableSetReset = 1,
  kColorCompare = 2,
  kDataRotate = 3,
  kReadMap = 4,
  kMode = 5,
  kMisc = 6,
  kColorDontCare = 7,
  kBitMask = 8
};

void Defaults() {
  map_mask = 0x0F;
  std::memset(gc, 0, sizeof gc);
  gc[kMisc] = 0x05;  // graphics, A000h 64 KB
  gc[kColorDontCare] = 0x0F;
  gc[kBitMask] = 0xFF;
}

std::uint8_t* Plane(int p) { return video::Vram() + p * video::kPlaneBytes; }

std::uint8_t Rotate(std::uint8_t v) {
  const int n = gc[kDataRotate] & 7;
  return static_cast<std::uint8_t>((v >> n) | (v << (8 - n)));
}

std::uint8_t Combine(std::uint8_t data, std::uint8_t l) {
  switch ((gc[kDataRotate] >> 3) & 3) {
    case 1:
      return data & l;
    case 2:
      return data | l;
    case 3:
      return data ^ l;
  }
  return data;
}

struct Init {
  Init() { Defaults(); }
} init;

}  // namespace

void Reset() {
  Defaults();
  seq_index = gc_index = 0;
  std::memset(latch, 0, sizeof latch);
}

std::uint8_t Read(std::uint32_t offset) {
  offset &= 0xFFFF;
  for (int p = 0; p < 4; ++p) latch[p] = Plane(p)[offset];
  if (!(gc[kMode] & 0x08)) return latch[gc[kReadMap] & 3];
  // Read mode 1: a bit is set where every cared-for plane matches the compare colour.
  std::uint8_t match = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (!(gc[kColorDontCare] & (1 << p))) continue;
    const std::uint8_t want = (gc[kColorCompare] & (1 << p)) ? 0xFF : 0x00;
    match &= static_cast<std::uint8_t>(~(latch[p] ^ want));
  }
  return match;
}

void Write(std::uint32_t offset, std::uint8_t value) {
  offset &= 0xFFFF;
  const int mode = gc[kMode] & 3;
  std::uint8_t mask = gc[kBitMask];
  if (mode == 3) mask &= Rotate(value);
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask & (1 << p))) continue;
    const std::uint8_t set = (gc[kSetReset] & (1 << p)) ? 0xFF : 0x00;
    std::uint8_t data;
    switch (mode) {
      case 1:
        Plane(p)[offset] = latch[p];
        continue;
      case 2:
        data = Combine((value & (1 << p)) ? 0xFF : 0x00, latch[p]);
        break;
      case 3:
        data = Combine(set, latch[p]);
        break;
      default:
        data = (gc[kEnableSetReset] & (1 << p)) ? set : Rotate(value);
        data = Combine(data, latch[p]);
        break;
    }
    Plane(p)[offset] = static_cast<std::uint8_t>((data & mask) | (latch[p] & ~mask));
  }
}

std::uint8_t PortIn(std::uint16_t port) {
  switch (port) {
    case 0x3C4:
      return seq_index;
    case 0x3C5:
      return seq_index == 2 ? map_mask : 0;
    case 0x3CE:
      return gc_index;
    case 0x3CF:
      return gc_index < 9 ? gc[gc_index] : 0xFF;
  }
  return 0xFF;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C4:
      seq_index = value & 7;
      break;
    case 0x3C5:
      if (seq_index == 2) map_mask = value & 0x0F;
      break;
    case 0x3CE:
      gc_index = value & 0x0F;
      break;
    case 0x3CF:
      if (gc_index < 9) gc[gc_index] = value;
      break;
  }
}

namespace {

// The whole screen one text row up; the new bottom row is background.
void ScrollUp() {
  constexpr int kShift = kCellHeight * kBytesPerRow;
  constexpr int kVisible = kRows * kBytesPerRow;
  for (int p = 0; p < 4; ++p) {
    std::memmove(Plane(p), Plane(p) + kShift, kVisible - kShift);
    std::memset(Plane(p) + kVisible - kShift, 0, kShift);
  }
}

void DrawGlyph(std::uint8_t ch, std::uint8_t color, int row, int col) {
  const std::uint8_t* glyph = &fonts::k8x14[ch * kCellHeight];
  const bool xor_mode = color & 0x80;
  for (int r = 0; r < kCellHeight; ++r) {
    const int at = (row * kCellHeight + r) * kBytesPerRow + col;
    for (int p = 0; p < 4; ++p) {
      const std::uint8_t bits = (color & (1 << p)) ? glyph[r] : 0;
      std::uint8_t& cell = Plane(p)[at];
      cell = xor_mode ? static_cast<std::uint8_t>(cell ^ bits) : bits;
    }
  }
}

}  // namespace

void Teletype(std::uint8_t ch, std::uint8_t color) {
  int row = 0, col = 0;
  video::GetCursorPos(row, col);
  if (row < 0 || row >= kTextRows) row = kTextRows - 1;
  if (col < 0 || col >= kColumns) col = 0;
  switch (ch) {
    case 7:
      speaker::Tone(896);
      DelayMs(120);
      speaker::Off();
      return;
    case 8:
      if (col > 0) --col;
      break;
    case 10:
      ++row;
      break;
    case 13:
      col = 0;
      break;
    default:
      DrawGlyph(ch, color, row, col);
      if (++col == kColumns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row == kTextRows) {
    ScrollUp();
    row = kTextRows - 1;
  }
  video::SetCursorPos(row, col);
}

}  // namespace pc::vga_planar
