// The VESA BIOS Extension (VBE 1.2) of the virtual VGA: interrupt 10h
// functions 4Fxxh for the card's two extended modes, 101h (640x480, 256
// colours) and 112h (640x480, true colour: 32 bits a pixel, blue in the
// lowest byte, then green, red and a byte unused; 2560 bytes a scan line),
// each through a 64 KB window at A000h in 64 KB granules.
//
// Each call returns the status word (AX) as the BIOS leaves it: 004Fh on
// success, 014Fh when the function exists but failed. Without VBE
// (--vesa=none) nothing answers and AX comes back as it went in (4F0xh).
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::vesa {

constexpr std::size_t kInfoBlockBytes = 512;  // 4F00h
constexpr std::size_t kModeInfoBytes = 256;   // 4F01h

// 4F00h: controller information ("VESA", version 1.2, the mode list, 1 MB).
// Its far pointers point into the video BIOS ROM; see Rom().
std::uint16_t ControllerInfo(std::uint8_t* block);
// 4F01h: mode information for `mode` into a 256-byte block. For 101h:
// WinGranularity and WinSize 64 (KB), window A at A000h, WinFuncPtr the
// ROM's window function, 640 bytes per line, 640x480x8 packed pixels. For
// 112h the same window, 2560 bytes per line, 640x480x32 direct colour with
// the field sizes and positions (red 8 at 16, green 8 at 8, blue 8 at 0,
// reserved 8 at 24).
std::uint16_t ModeInfo(std::uint16_t mode, std::uint8_t* block);
// 4F02h: sets a VBE mode (bit 15 = keep the memory), or a standard mode.
std::uint16_t SetMode(std::uint16_t mode);
// 4F03h: the current mode.
std::uint16_t GetMode(std::uint16_t& mode);
// 4F05h, BH = 0: moves window `window` (0 = A) to `position` granules.
std::uint16_t SetWindow(std::uint8_t window, std::uint16_t position);
// 4F05h, BH = 1: reads the window position.
std::uint16_t GetWindow(std::uint8_t window, std::uint16_t& position);

// 4F07h, BL = 00h (or 80h, during the retrace): the first displayed pixel
// is `x` (below 640) of scan line `y` of the current VESA mode. Any `y` is
// taken: the display wraps at the end of video memory, a ring of lines
// (video memory is 4 MB, 1638 scan lines of mode 112h), so a viewer can
// scroll through a picture taller than the memory by drawing the lines it
// shows next. The picture changes at the next frame.
std::uint16_t SetDisplayStart(std::uint16_t x, std::uint16_t y);
// 4F07h, BL = 01h: the display start as set.
std::uint16_t GetDisplayStart(std::uint16_t& x, std::uint16_t& y);

// A far call to the mode information's WinFuncPtr (BL window, DX position),
// as programs do to move the window without going through interrupt 10h.
// A pointer that is not the ROM's window function does nothing.
void CallWindowFunction(std::uint32_t far_pointer, std::uint8_t window, std::uint16_t position);

// Bytes of the video BIOS ROM at a far pointer (segment:offset) that 4F00h
// or 4F01h returned; null for any other address.
const std::uint8_t* Rom(std::uint32_t far_pointer);

}  // namespace pc::vesa
