// Pure rendering of a captured frame: everything the picture depends on is
// in the Frame, so a frame renders the same whenever and wherever it is
// rendered (window, screenshot, recorder). No machine state is read.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/video/crtc.h"
#include "pc/video/vga.h"

namespace pc::video {

// What one frame shows: the mode, the registers and the displayed memory as
// they were at the end of its retrace.
struct Frame {
  int mode = kModeText;
  std::uint64_t number = 0;
  Crtc crtc;
  std::array<std::uint8_t, 16> attribute_palette{};
  std::uint8_t attribute_mode_control = 0x0C;  // attribute register 10h (bit 3: blink)
  std::uint8_t attribute_pel_panning = 0x08;   // attribute register 13h
  std::uint8_t clocking_mode = 0x00;           // sequencer register 1 (bit 0: 8-dot text)
  std::uint8_t misc_output = 0x67;             // miscellaneous output (bits 2-3: dot clock)
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  bool blink_phase = true;           // attribute bit 7 characters shown
  bool cursor_phase = true;          // hardware cursor shown
  std::vector<std::uint8_t> memory;  // the mode's displayed memory
  // Text modes: the character generator's glyphs as the character map
  // select register picks them, 256 glyphs of 32 rows for attribute bit 3
  // clear (map B), then 256 for it set (map A). Empty: the 8x16 font.
  std::vector<std::uint8_t> glyphs;
};
constexpr std::size_t kGlyphTableBytes = 256 * 32;

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width*height*3, 8-bit per channel
};

// The frame's native picture size: text 720x400 (640x400 with 8-dot
// characters), 640x350, 640x480, 320x200.
struct Size {
  int width, height;
};
Size NativeSize(const Frame& f);
// Whether text characters are 8 dots wide (sequencer clocking mode bit 0).
bool EightDotText(const Frame& f);

// 32-bit pixels, 0x00RRGGBB each: what a window texture takes as it is.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width*height, row by row
};

// Renders at the mode's native size into `out` (its buffer is reused).
void RenderPixels(const Frame& f, PixelImage& out);
// The same picture as 8-bit RGB triples (screenshots, the terminal).
void RenderFrame(const Frame& f, Image& out);
// Whether two frames show the same picture: the blink and cursor phases
// count only where something blinks or a cursor shows.
bool SamePicture(const Frame& a, const Frame& b);
// The visible graphics frame as one byte per pixel (empty in text mode);
// in the true-colour mode 112h, four bytes per pixel as the memory holds
// them: blue, green, red, unused (640x480x4 bytes from the display start).
std::vector<std::uint8_t> DumpVram(const Frame& f);
// 6-bit DAC value to 8-bit, as round(v * 255 / 63).
constexpr std::uint8_t Expand6(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

}  // namespace pc::video
