// Mode 10h planes: the sequencer map mask and the graphics controller as the
// CPU sees them through A000h (latches, set/reset, rotate and logical
// function, bit mask, write modes 0-3, read modes 0 and 1), and the
// teletype's glyphs and scrolling on the graphics screen.
#include "pc/video/vga_planar.h"

#include <cstring>

#include "pc/ports.h"
#include "pc/video/fonts.h"
#include "pc/video/vga.h"
#include "pc/video/vga_memory.h"

namespace pc::vga_planar {
namespace {

// Each plane holds one bit per pixel, so a 640-pixel row takes 80 bytes. 350 rows divided by the
// 14-line cell give exactly 25 text rows.
constexpr int kBytesPerRow = 80;
constexpr int kRows = 350;
constexpr int kCellHeight = 14;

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

std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);

struct State {
  std::uint8_t seq_index = 0, map_mask = 0x0F, char_map = 0;
  std::uint8_t clocking_mode = 0x00;  // power-on mode 3: 9-dot text
  std::uint8_t gc_index = 0;
  // Graphics controller registers 0-8: graphics at A000h 64 KB, all planes cared for.
  std::uint8_t gc[9] = {0, 0, 0, 0, 0, 0, 0x05, 0x0F, 0xFF};
  // Read fills all four latches from one address and Write merges them back in. They keep their
  // content until the next Read, whatever offsets are written in between.
  std::uint8_t latch[4] = {};
  PortRange sequencer{video::kSequencerIndex, video::kSequencerData, PortIn, PortOut};
  PortRange graphics{video::kGraphicsIndex, video::kGraphicsData, PortIn, PortOut};
};
State state;

// Sequencer registers not kept here read as 0, while graphics controller indexes past 8 read as
// FFh.
std::uint8_t PortIn(std::uint16_t port) {
  switch (port) {
    case video::kSequencerIndex:
      return state.seq_index;
    case video::kSequencerData:
      if (state.seq_index == kSequencerClockingMode) return state.clocking_mode;
      if (state.seq_index == 3) return state.char_map;
      return state.seq_index == 2 ? state.map_mask : 0;
    case video::kGraphicsIndex:
      return state.gc_index;
    case video::kGraphicsData:
      return state.gc_index < 9 ? state.gc[state.gc_index] : 0xFF;
  }
  return 0xFF;
}

// The index is masked to four bits for the graphics controller, so 9 to 15 can still be selected.
// The check against 9 drops those writes, which would otherwise land past the end of gc.
void PortOut(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case video::kSequencerIndex:
      state.seq_index = value & 7;
      break;
    case video::kSequencerData:
      if (state.seq_index == kSequencerClockingMode) state.clocking_mode = value;
      if (state.seq_index == 2) state.map_mask = value & 0x0F;
      if (state.seq_index == 3) state.char_map = value & 0x3F;
      break;
    case video::kGraphicsIndex:
      state.gc_index = value & 0x0F;
      break;
    case video::kGraphicsData:
      if (state.gc_index < 9) state.gc[state.gc_index] = value;
      break;
  }
}

std::uint8_t* Plane(int p) { return video::Vram() + p * video::kPlaneBytes; }

// Rotates right by the low three bits of the register: with a count of 3, 01h becomes 20h. For a
// count of 0 the left shift moves everything above bit 7 and the cast drops it, leaving v
// unchanged.
std::uint8_t Rotate(std::uint8_t v) {
  const int n = state.gc[kDataRotate] & 7;
  return static_cast<std::uint8_t>((v >> n) | (v << (8 - n)));
}

// Bits 3 and 4 of the rotate register pick AND, OR or XOR with the latch. Function 0 matches no
// case and passes the data through.
std::uint8_t Combine(std::uint8_t data, std::uint8_t l) {
  switch ((state.gc[kDataRotate] >> 3) & 3) {
    case 1:
      return data & l;
    case 2:
      return data | l;
    case 3:
      return data ^ l;
  }
  return data;
}

}  // namespace

void Reset() { state = State{}; }

std::uint8_t CharacterMapSelect() { return state.char_map; }
void ResetCharacterMaps() { state.char_map = 0; }

std::uint8_t ClockingMode() { return state.clocking_mode; }

// Reset leaves the clocking mode at 0, the 9-dot setting, so a mode set that calls Reset has to
// call this afterwards.
void LoadClockingModeForMode(int mode) {
  state.clocking_mode = mode == video::kModeText ? 0x00 : kClockingEightDots;
}

std::uint8_t Read(std::uint32_t offset) {
  offset &= 0xFFFF;
  // All four latches load even though a single byte is returned, because a later Write may need
  // every plane's old content.
  for (int p = 0; p < 4; ++p) state.latch[p] = Plane(p)[offset];
  if (!(state.gc[kMode] & 0x08)) return state.latch[state.gc[kReadMap] & 3];
  // Read mode 1: a bit is set where every cared-for plane matches the compare colour.
  std::uint8_t match = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (!(state.gc[kColorDontCare] & (1 << p))) continue;
    const std::uint8_t want = (state.gc[kColorCompare] & (1 << p)) ? 0xFF : 0x00;
    // The XOR marks differing bits, so its inverse marks equal ones, and the AND across planes
    // keeps pixels that agree in all of them. With no plane cared for, the loop changes nothing
    // and the result is FFh.
    match &= static_cast<std::uint8_t>(~(state.latch[p] ^ want));
  }
  return match;
}

// Preserved pixels come from the latches, not from the memory at offset. To change only some
// pixels of a byte, the CPU must Read that same offset first; otherwise the masked-out bits are
// filled from whichever address was read last.
void Write(std::uint32_t offset, std::uint8_t value) {
  offset &= 0xFFFF;
  const int mode = state.gc[kMode] & 3;
  std::uint8_t mask = state.gc[kBitMask];
  // In mode 3 the CPU byte acts as a further bit mask, and the colour comes from set/reset whether
  // or not its enable bits are on.
  if (mode == 3) mask &= Rotate(value);
  for (int p = 0; p < 4; ++p) {
    if (!(state.map_mask & (1 << p))) continue;
    const std::uint8_t set = (state.gc[kSetReset] & (1 << p)) ? 0xFF : 0x00;
    std::uint8_t data;
    switch (mode) {
      case 1:
        // Mode 1 copies latches straight to memory, ignoring the CPU byte and the bit mask, so one
        // read and one write move eight pixels in all enabled planes.
        Plane(p)[offset] = state.latch[p];
        continue;
      case 2:
        // Mode 2 treats the low four bits of the value as a colour: 5 gives FFh in planes 0 and 2
        // and 00h in planes 1 and 3.
        data = Combine((value & (1 << p)) ? 0xFF : 0x00, state.latch[p]);
        break;
      case 3:
        data = Combine(set, state.latch[p]);
        break;
      default:
        data = (state.gc[kEnableSetReset] & (1 << p)) ? set : Rotate(value);
        data = Combine(data, state.latch[p]);
        break;
    }
    // Mask bits that are set take the new data, clear ones take the latch: mask F0h, data FFh and
    // latch 0Ah give FAh.
    Plane(p)[offset] = static_cast<std::uint8_t>((data & mask) | (state.latch[p] & ~mask));
  }
}

// The whole screen one text row up; the new bottom row is background.
void ScrollUp() {
  constexpr int kShift = kCellHeight * kBytesPerRow;
  constexpr int kVisible = kRows * kBytesPerRow;
  for (int p = 0; p < 4; ++p) {
    // Source and destination overlap, hence memmove: 26880 of the 28000 visible bytes move up by
    // 1120. Going to the planes directly keeps the map mask, write mode and latches out of it.
    std::memmove(Plane(p), Plane(p) + kShift, kVisible - kShift);
    std::memset(Plane(p) + kVisible - kShift, 0, kShift);
  }
}

// Columns are whole bytes, so no shifting is needed. Row 24, column 79 ends at byte 27999, the
// last visible one; row and col are not checked here.
void DrawGlyph(std::uint8_t ch, std::uint8_t color, int row, int col) {
  const std::uint8_t* glyph = &fonts::k8x14[ch * kCellHeight];
  const bool xor_mode = color & 0x80;
  for (int r = 0; r < kCellHeight; ++r) {
    const int at = (row * kCellHeight + r) * kBytesPerRow + col;
    for (int p = 0; p < 4; ++p) {
      // A plane whose colour bit is clear gets 0. Without XOR that erases the old content, so the
      // cell's background becomes colour 0; with XOR it leaves the plane as it was. Drawing the
      // same glyph twice with XOR restores the screen.
      const std::uint8_t bits = (color & (1 << p)) ? glyph[r] : 0;
      std::uint8_t& cell = Plane(p)[at];
      cell = xor_mode ? static_cast<std::uint8_t>(cell ^ bits) : bits;
    }
  }
}

}  // namespace pc::vga_planar
