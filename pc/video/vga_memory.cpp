/*
 * Holds the card's video memory as one flat array and routes accesses to it. MapMemoryForMode
 * picks the layout that ReadA000 and WriteA000 then follow: planar, linear or banked. The bank and
 * display start are shared state, which a mode set returns to zero, so callers set them after it.
 * CopyDisplayed reads out the picture from the display start.
 */
#include "pc/video/vga_memory.h"

#include <algorithm>
#include <cstring>

#include "pc/timer.h"
#include "pc/video/vga.h"
#include "pc/video/vga_planar.h"

namespace pc::video {
namespace {

// The memory itself is kept apart from the state: a mode set clears what
// the mode uses, as a VGA BIOS does, and nothing clears the rest.
std::uint8_t vram[kVramBytes];

struct State {
  int mapping = kModeText;  // the mode whose window layout A000h has
  unsigned bank = 0;
  std::uint32_t display_start = 0;
};
State state;

// Advances the clock by one tick per 16-bit word, an odd byte counting as a whole word: 5 bytes
// cost 3 ticks.
void ChargeWords(std::size_t bytes) {
  if (bytes) RunUntil(Now() + (bytes + 1) / 2);
}

}  // namespace

std::uint8_t* TextMemory() { return vram; }
std::uint8_t* Vram() { return vram; }

// Clips at the end of the text window and charges only what was copied: 16 bytes at offset 32760
// copy 8 and cost 4 ticks. The early return keeps the subtraction from wrapping below zero.
void CopyToText(std::size_t offset, const void* src, std::size_t bytes) {
  if (offset >= kTextBytes) return;
  bytes = std::min(bytes, kTextBytes - offset);
  std::memcpy(vram + offset, src, bytes);
  ChargeWords(bytes);
}

void CopyFromText(std::size_t offset, void* dst, std::size_t bytes) {
  if (offset >= kTextBytes) return;
  bytes = std::min(bytes, kTextBytes - offset);
  std::memcpy(dst, vram + offset, bytes);
  ChargeWords(bytes);
}

std::uint8_t ReadA000(std::uint32_t offset) {
  offset &= 0xFFFF;
  switch (state.mapping) {
    case kModeEga:
      return vga_planar::Read(offset);
    case kModeMcga:
      return vram[offset];
    case kModeVesa101:
    case kModeVesa112: {
      std::size_t a = state.bank * 65536u + offset;
      // Bank 63 is the last inside the 4 MB; past it reads give FFh and writes are dropped.
      return a < kVramBytes ? vram[a] : 0xFF;
    }
  }
  return 0xFF;
}

void WriteA000(std::uint32_t offset, std::uint8_t value) {
  offset &= 0xFFFF;
  switch (state.mapping) {
    case kModeEga:
      vga_planar::Write(offset, value);
      break;
    case kModeMcga:
      vram[offset] = value;
      break;
    case kModeVesa101:
    case kModeVesa112: {
      std::size_t a = state.bank * 65536u + offset;
      if (a < kVramBytes) vram[a] = value;
      break;
    }
  }
}

void CopyToA000(std::uint32_t offset, const void* src, std::size_t bytes) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  // A move that runs past the 64 KB window wraps inside it, as the segment does.
  for (std::size_t i = 0; i < bytes; ++i) WriteA000(static_cast<std::uint32_t>(offset + i), p[i]);
  ChargeWords(bytes);
}

// Kept unreduced so that it reads back as set; CopyDisplayed does the wrapping.
void SetDisplayStart(std::uint32_t offset) { state.display_start = offset; }
std::uint32_t DisplayStart() { return state.display_start; }

void CopyDisplayed(std::uint8_t* out, std::size_t bytes) {
  std::size_t from = state.display_start % kVramBytes;
  while (bytes > 0) {
    const std::size_t n = std::min(bytes, kVramBytes - from);
    std::memcpy(out, vram + from, n);
    out += n;
    bytes -= n;
    from = 0;
  }
}

void SetVesaBank(unsigned bank) { state.bank = bank; }
unsigned VesaBank() { return state.bank; }

void MapMemoryForMode(int mode) {
  state = State{mode, 0, 0};
  if (mode == kModeText) {
    for (std::size_t i = 0; i < kTextBytes; i += 2) {
      vram[i] = ' ';
      vram[i + 1] = 0x07;
    }
  } else if (mode == kModeVesa101 || mode == kModeVesa112) {
    std::memset(vram, 0, kVramBytes);
  } else {
    // Clears only the first 256 KB; what a VESA mode left above that stays.
    std::memset(vram, 0, 4 * kPlaneBytes);
  }
}

std::size_t DisplayedBytes(int mode) {
  switch (mode) {
    case kModeText:
      return kTextBytes;
    case kModeEga:
      return 4 * kPlaneBytes;
    case kModeMcga:
      return 64000;
    case kModeVesa112:
      return std::size_t{640} * 480 * kTrueColourBytes;
    default:
      return 640 * 480;
  }
}

}  // namespace pc::video
