#include "textview/palette_fade.h"

#include "console/console.h"
#include "pc/ports.h"
#include "pc/video/vga.h"
#include "sound/hsc.h"

namespace palette {
namespace {

struct State {
  std::uint8_t SavedPalette[64][3] = {};
  bool MusicOn = false;
};
State state;

void PollMusic() {
  if (state.MusicOn) sound::HscPoll();
}

}  // namespace

void SetMusicOn(bool on) { state.MusicOn = on; }

void ResetPalette() { state = State{}; }

void SaveTextPalette() {
  for (int i = 0; i < 64; ++i) {
    pc::Out(pc::video::kDacReadIndex, static_cast<std::uint8_t>(i));
    for (auto& c : state.SavedPalette[i]) c = pc::In(pc::video::kDacData);
  }
}

void SetPaletteLevel(std::uint8_t level) {
  for (int i = 0; i < 64; ++i) {
    pc::Out(pc::video::kDacWriteIndex, static_cast<std::uint8_t>(i));
    for (std::uint8_t c : state.SavedPalette[i])
      pc::Out(pc::video::kDacData, static_cast<std::uint8_t>(c * level / 63));
  }
}

void FadePaletteOut(std::uint8_t ms) {
  for (int level = 63; level >= 0; --level) {
    PollMusic();
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    console::Delay(ms);
  }
}

void FadePaletteIn(std::uint8_t ms) {
  for (int level = 0; level <= 63; ++level) {
    PollMusic();
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    console::Delay(ms);
  }
}

}  // namespace palette
