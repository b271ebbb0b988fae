// Shared state and pixel paths of the graphics surface (not for callers).
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "pc/video/video.h"
#include "rip/chr.h"
#include "rip/graph.h"

namespace graph::internal {

constexpr int kWidth = 640, kHeight = 350, kBytesPerRow = kWidth / 8;
constexpr int kLastFont = 10;  // font numbers 1..10 are stroked fonts

// Stroked fonts: those registered (held inside the program), at most one
// loaded from a file, the built-in stand-ins for missing files, and the one
// in use.
struct Fonts {
  std::array<std::optional<chr::Font>, kLastFont + 1> registered;
  std::optional<chr::Font> file_font;
  int file_font_number = 0;
  bool stand_ins = false;
  std::array<std::optional<chr::Font>, kLastFont + 1> stand_in;
  const chr::Font* current = nullptr;  // nullptr: the bitmap font
};

struct State {
  bool driver_registered = false;
  bool active = false;
  int result = grOk;
  std::string file_name;  // driver or font file named by the last error
  int previous_mode = pc::video::kModeText;
  std::string path;  // InitGraph's folder for font and driver files

  ViewPortType view;
  int cx1 = 0, cy1 = 0, cx2 = kWidth - 1, cy2 = kHeight - 1;  // absolute clip box
  int x = 0, y = 0;                                           // current position, viewport-relative

  int color = White, bk_color = Black, write_mode = CopyPut;
  LineSettingsType line;
  std::uint16_t line_pattern = 0xFFFF;
  FillSettingsType fill;
  std::uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::int8_t palette[16] = {};
  TextSettingsType text;
  Fonts fonts;
};

inline State state;
inline State& S() { return state; }
inline void Fail(int code) { state.result = code; }

// Absolute pixel access on the four planes, no clipping.
inline std::uint8_t* Plane(int p) { return pc::video::Vram() + p * pc::video::kPlaneBytes; }
inline int Get(int x, int y) {
  const std::uint8_t* v = pc::video::Vram() + y * kBytesPerRow + (x >> 3);
  const std::uint8_t bit = 0x80 >> (x & 7);
  int c = 0;
  for (int p = 0; p < 4; ++p)
    if (v[p * pc::video::kPlaneBytes] & bit) c |= 1 << p;
  return c;
}
inline void Set(int x, int y, int c) {
  std::uint8_t* v = pc::video::Vram() + y * kBytesPerRow + (x >> 3);
  const std::uint8_t bit = 0x80 >> (x & 7);
  for (int p = 0; p < 4; ++p) {
    std::uint8_t& b = v[p * pc::video::kPlaneBytes];
    b = static_cast<std::uint8_t>((c & (1 << p)) ? (b | bit) : (b & ~bit));
  }
}
inline bool InClip(int ax, int ay) {
  const State& s = S();
  return ax >= s.cx1 && ax <= s.cx2 && ay >= s.cy1 && ay <= s.cy2;
}
// A viewport-relative pixel, clipped, in copy or exclusive-or.
inline void Plot(int x, int y, int c, bool xor_mode = false) {
  const State& s = S();
  // In long: a coordinate near the end of int plus the viewport's corner.
  const long lx = static_cast<long>(x) + s.view.x1, ly = static_cast<long>(y) + s.view.y1;
  if (lx < s.cx1 || lx > s.cx2 || ly < s.cy1 || ly > s.cy2) return;
  const int ax = static_cast<int>(lx), ay = static_cast<int>(ly);
  Set(ax, ay, xor_mode ? (Get(ax, ay) ^ c) : c);
}

// The current fill pattern's row for absolute row y (MSB leftmost).
std::uint8_t FillRow(int ay);
// Absolute span x1..x2 on row y in the fill settings, clipped to the clip box.
void FillSpan(int ay, int ax1, int ax2);
// The pixels of a line in the line settings (viewport-relative).
void DrawLine(int x1, int y1, int x2, int y2);

// Text (graph_text.cpp).
void ReleaseFonts();
void ResetFonts();

// The surface as at program start: no driver or font registered, nothing
// set (tests start from it).
inline void ResetSurface() { state = State{}; }

}  // namespace graph::internal
