#include "pc/video/vesa.h"

#include <cstring>

#include "pc/config.h"
#include "pc/video/video.h"

namespace pc::vesa {
namespace {

constexpr std::uint16_t kOk = 0x004F;
constexpr std::uint16_t kFailed = 0x014F;

// The part of the video BIOS ROM (segment C000h) that VBE callers see: the
// OEM string, the mode list and the window function (a far return).
constexpr std::uint16_t kRomSegment = 0xC000;
constexpr std::uint16_t kRomBase = 0x0100;
constexpr std::uint16_t kOemOffset = 0x0100;
constexpr std::uint16_t kModeListOffset = 0x0120;
constexpr std::uint16_t kWindowFunctionOffset = 0x0130;
constexpr std::uint8_t kRomImage[0x40] = {
    // 0100h: OEM string
    'Q',
    'u',
    'i',
    'l',
    'l',
    'b',
    'e',
    'a',
    'm',
    ' ',
    'V',
    'G',
    'A',
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0120h: mode list, FFFFh-terminated
    0x01,
    0x01,
    0x12,
    0x01,
    0xFF,
    0xFF,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0130h: window function
    0xCB,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
};

constexpr std::uint32_t FarPointer(std::uint16_t segment, std::uint16_t offset) {
  return (std::uint32_t{segment} << 16) | offset;
}

constexpr unsigned kBanks = video::kVramBytes / 65536;

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

bool Present() { return config().vesa; }

bool IsVesaMode(int number) {
  return number == video::kModeVesa101 || number == video::kModeVesa112;
}

// The mode's pixel format past the fields every mode has: 8 bits a pixel
// through the DAC, or 8:8:8 direct colour with a byte unused.
void PutPixelFormat(int number, std::uint8_t* block) {
  if (number == video::kModeVesa101) {
    Put16(block + 0x10, 640);  // bytes per scan line
    block[0x19] = 8;           // bits per pixel
    block[0x1B] = 4;           // memory model: packed pixel
    block[0x1D] = static_cast<std::uint8_t>(video::kVramBytes / (640 * 480) - 1);  // extra pages
    return;
  }
  Put16(block + 0x10, video::kTrueColourPitch);
  block[0x19] = 32;
  block[0x1B] = 6;  // memory model: direct colour
  block[0x1D] = static_cast<std::uint8_t>(video::kVramBytes / (480 * video::kTrueColourPitch) - 1);
  block[0x1F] = 8;  // red: size, position
  block[0x20] = 16;
  block[0x21] = 8;  // green
  block[0x22] = 8;
  block[0x23] = 8;  // blue
  block[0x24] = 0;
  block[0x25] = 8;  // reserved byte
  block[0x26] = 24;
}

}  // namespace

std::uint16_t ControllerInfo(std::uint8_t* block) {
  if (!Present()) return 0x4F00;
  std::memset(block, 0, kInfoBlockBytes);
  std::memcpy(block, "VESA", 4);
  Put16(block + 0x04, 0x0102);                               // version 1.2
  Put32(block + 0x06, FarPointer(kRomSegment, kOemOffset));  // OEM string
  Put32(block + 0x0A, 0);                                    // capabilities: 6-bit DAC
  Put32(block + 0x0E, FarPointer(kRomSegment, kModeListOffset));
  Put16(block + 0x12, static_cast<std::uint16_t>(kBanks));  // memory in 64 KB units
  return kOk;
}

std::uint16_t ModeInfo(std::uint16_t mode, std::uint8_t* block) {
  if (!Present()) return 0x4F01;
  const int number = mode & 0x1FF;
  if (!IsVesaMode(number)) return kFailed;
  std::memset(block, 0, kModeInfoBytes);
  Put16(block + 0x00, 0x009B);  // supported, extended info, colour, graphics, no VGA registers
  block[0x02] = 0x07;           // window A: exists, readable, writable
  block[0x03] = 0x00;           // no window B
  Put16(block + 0x04, 64);      // granularity, KB
  Put16(block + 0x06, 64);      // window size, KB
  Put16(block + 0x08, 0xA000);  // window A segment
  Put16(block + 0x0A, 0x0000);
  Put32(block + 0x0C, FarPointer(kRomSegment, kWindowFunctionOffset));
  Put16(block + 0x12, 640);  // X resolution
  Put16(block + 0x14, 480);  // Y resolution
  block[0x16] = 8;           // character cell
  block[0x17] = 16;
  block[0x18] = 1;  // planes
  block[0x1A] = 1;  // banks
  block[0x1C] = 0;  // bank size
  block[0x1E] = 1;
  PutPixelFormat(number, block);
  return kOk;
}

std::uint16_t SetMode(std::uint16_t mode) {
  if (!Present()) return 0x4F02;
  const int number = mode & 0x1FF;
  if (!IsVesaMode(number) && number >= 0x100) return kFailed;
  video::SetMode(number);
  return kOk;
}

std::uint16_t GetMode(std::uint16_t& mode) {
  if (!Present()) return 0x4F03;
  mode = static_cast<std::uint16_t>(video::Mode());
  return kOk;
}

std::uint16_t SetWindow(std::uint8_t window, std::uint16_t position) {
  if (!Present()) return 0x4F05;
  if (window != 0 || position >= kBanks) return kFailed;
  video::SetVesaBank(position);
  return kOk;
}

std::uint16_t GetWindow(std::uint8_t window, std::uint16_t& position) {
  if (!Present()) return 0x4F05;
  if (window != 0) return kFailed;
  position = static_cast<std::uint16_t>(video::VesaBank());
  return kOk;
}

std::uint16_t SetDisplayStart(std::uint16_t x, std::uint16_t y) {
  if (!Present()) return 0x4F07;
  const int mode = video::Mode();
  if (!IsVesaMode(mode)) return kFailed;
  const std::uint32_t pitch = mode == video::kModeVesa112 ? video::kTrueColourPitch : 640;
  const std::uint32_t bytes = mode == video::kModeVesa112 ? video::kTrueColourBytes : 1;
  if (x >= 640) return kFailed;
  video::SetDisplayStart(std::uint32_t{y} * pitch + x * bytes);
  return kOk;
}

std::uint16_t GetDisplayStart(std::uint16_t& x, std::uint16_t& y) {
  if (!Present()) return 0x4F07;
  const int mode = video::Mode();
  if (!IsVesaMode(mode)) return kFailed;
  const std::uint32_t pitch = mode == video::kModeVesa112 ? video::kTrueColourPitch : 640;
  const std::uint32_t bytes = mode == video::kModeVesa112 ? video::kTrueColourBytes : 1;
  const std::uint32_t start = video::DisplayStart();
  y = static_cast<std::uint16_t>(start / pitch);
  x = static_cast<std::uint16_t>(start % pitch / bytes);
  return kOk;
}

void CallWindowFunction(std::uint32_t far_pointer, std::uint8_t window, std::uint16_t position) {
  if (!Present() || far_pointer != FarPointer(kRomSegment, kWindowFunctionOffset)) return;
  SetWindow(window, position);
}

const std::uint8_t* Rom(std::uint32_t far_pointer) {
  if ((far_pointer >> 16) != kRomSegment) return nullptr;
  const std::uint32_t offset = far_pointer & 0xFFFF;
  if (offset < kRomBase || offset >= kRomBase + sizeof kRomImage) return nullptr;
  return kRomImage + (offset - kRomBase);
}

}  // namespace pc::vesa
