// The card as a whole: power-on of every device, and the picture of a frame.
#include "pc/video/video.h"

#include "pc/video/misc_output.h"
#include "pc/video/vga_planar.h"

namespace pc::video {

void CaptureFrame(Frame& f, std::uint64_t number) {
  f.mode = Mode();
  f.number = number;
  f.crtc = CrtcState();
  f.attribute_palette = AttributePalette();
  f.attribute_mode_control = AttributeModeControl();
  f.attribute_pel_panning = AttributePelPanning();
  f.clocking_mode = vga_planar::ClockingMode();
  f.misc_output = MiscOutput();
  f.dac = Dac();
  // Characters blink on a 32-frame cycle, the cursor on a 16-frame cycle.
  f.blink_phase = (number & 16) == 0;
  f.cursor_phase = (number & 8) == 0;
  const std::size_t bytes = DisplayedBytes(f.mode);
  if (f.mode == kModeVesa101 || f.mode == kModeVesa112) {
    f.memory.resize(bytes);
    CopyDisplayed(f.memory.data(), bytes);
  } else {
    const std::uint8_t* memory = Vram();
    f.memory.assign(memory, memory + bytes);
  }
  f.glyphs.clear();
  if (f.mode == kModeText) {
    const std::uint8_t maps = vga_planar::CharacterMapSelect();
    const int map_a = (maps >> 3 & 4) | (maps >> 2 & 3), map_b = (maps >> 2 & 4) | (maps & 3);
    for (int map : {map_b, map_a})
      f.glyphs.insert(f.glyphs.end(), FontBlock(map), FontBlock(map) + kGlyphTableBytes);
  }
}

void Reset() {
  ResetCrtc();
  ResetAttributeController();
  ResetDac();
  ResetInputStatus();
  ResetMiscOutput();
  vga_planar::Reset();
  ResetVideoBios();
}

}  // namespace pc::video
