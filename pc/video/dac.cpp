#include "pc/video/dac.h"

#include "pc/ports.h"
#include "pc/video/vga.h"

namespace pc::video {
namespace {

std::uint8_t PortRead(std::uint16_t port);
void PortWrite(std::uint16_t port, std::uint8_t value);

struct State {
  DacTable dac{};
  std::uint8_t write_index = 0, read_index = 0;
  std::uint8_t write_component = 0, read_component = 0;
  std::uint8_t mask = 0xFF;
  PortRange ports{kDacMaskPort, kDacData, PortRead, PortWrite};
};
State state;

// The 64 colours of the EGA (rgbRGB bits) as the BIOS loads them into the DAC.
void LoadEgaDac() {
  auto& dac = state.dac;
  for (int i = 0; i < 64; ++i) {
    dac[i][0] = static_cast<std::uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    dac[i][1] = static_cast<std::uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    dac[i][2] = static_cast<std::uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
  }
  for (int i = 64; i < 256; ++i) dac[i] = {0, 0, 0};
}

// One step of the hue wheel blue -> magenta -> red -> yellow -> green -> cyan -> blue.
std::array<std::uint8_t, 3> Hue(const std::uint8_t (&v)[5], int h) {
  const std::uint8_t lo = v[0], hi = v[4];
  const int k = h % 4;
  switch (h / 4) {
    case 0:
      return {v[k], lo, hi};
    case 1:
      return {hi, lo, v[4 - k]};
    case 2:
      return {hi, v[k], lo};
    case 3:
      return {v[4 - k], hi, lo};
    case 4:
      return {lo, hi, v[k]};
    default:
      return {lo, v[4 - k], hi};
  }
}

// The VGA BIOS default 256-colour palette: 16 CGA colours, 16 greys, then
// 24-step hue wheels at three saturations and three intensities.
void LoadVgaDac() {
  static const std::uint8_t kCga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const std::uint8_t kGrey[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
  static const std::uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  auto& dac = state.dac;
  for (int i = 0; i < 16; ++i) dac[i] = {kCga[i][0], kCga[i][1], kCga[i][2]};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
  int e = 32;
  for (const auto& v : kLevels)
    for (int h = 0; h < 24; ++h) dac[e++] = Hue(v, h);
  for (; e < 256; ++e) dac[e] = {0, 0, 0};
}

std::uint8_t PortRead(std::uint16_t port) {
  switch (port) {
    case kDacMaskPort:
      return state.mask;
    case kDacReadIndex:
      return 0x03;  // DAC state: read mode
    case kDacWriteIndex:
      return state.write_index;
    case kDacData: {
      std::uint8_t v = state.dac[state.read_index][state.read_component];
      if (++state.read_component == 3) {
        state.read_component = 0;
        ++state.read_index;
      }
      return v;
    }
  }
  return 0xFF;
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kDacMaskPort:
      state.mask = value;
      break;
    case kDacReadIndex:
      state.read_index = value;
      state.read_component = 0;
      break;
    case kDacWriteIndex:
      state.write_index = value;
      state.write_component = 0;
      break;
    case kDacData:
      state.dac[state.write_index][state.write_component] = value & 0x3F;
      if (++state.write_component == 3) {
        state.write_component = 0;
        ++state.write_index;
      }
      break;
  }
}

}  // namespace

const DacTable& Dac() { return state.dac; }

void LoadDacEntries(int first, int count, const std::uint8_t* rgb) {
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) state.dac[first + i][c] = rgb[i * 3 + c] & 0x3F;
}

void ReadDacEntries(int first, int count, std::uint8_t* rgb) {
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = state.dac[first + i][c];
}

void LoadDacForMode(int mode) {
  state.mask = 0xFF;
  if (mode == kModeText || mode == kModeEga)
    LoadEgaDac();
  else
    LoadVgaDac();
}

void ResetDac() { state = State{}; }

}  // namespace pc::video
