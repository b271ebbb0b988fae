// The VGA of the virtual PC as the programs use it: video memory, the
// devices behind its ports and the video BIOS services. Each part has its
// own header; this one brings them together.
//
//   vga.h          mode numbers, memory sizes, port numbers
//   vga_memory.h   B800h text window, A000h graphics window, VESA bank
//   crtc.h         CRT controller, 3D4h/3D5h
//   attribute.h    attribute controller, 3C0h/3C1h
//   dac.h          DAC, 3C6h-3C9h
//   misc_output.h  miscellaneous output, 3C2h/3CCh (dot clock)
//   input_status.h input status, 3DAh (retrace bit tied to the virtual clock)
//   vga_planar.h   mode 10h planes: sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh
//   video_bios.h   interrupt 10h services, the teletype (teletype.cpp)
//   render.h       a captured frame to pixels
#pragma once
#include <cstdint>

#include "pc/video/attribute.h"
#include "pc/video/crtc.h"
#include "pc/video/dac.h"
#include "pc/video/input_status.h"
#include "pc/video/misc_output.h"
#include "pc/video/render.h"
#include "pc/video/vga.h"
#include "pc/video/vga_memory.h"
#include "pc/video/video_bios.h"

namespace pc::video {

// Takes the picture of frame `frame_number` from the current registers and memory.
void CaptureFrame(Frame& out, std::uint64_t frame_number);

// Power-on state of the whole card: every device reset, then mode 3 with a
// cleared screen and the default palette.
void Reset();

}  // namespace pc::video
