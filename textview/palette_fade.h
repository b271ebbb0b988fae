// Text-mode palette fades over DAC entries 0-63.
#pragma once
#include <cstdint>

namespace palette {

void SaveTextPalette();
void SetPaletteLevel(std::uint8_t level);  // 0 black .. 63 the saved colours
void FadePaletteOut(std::uint8_t ms);
void FadePaletteIn(std::uint8_t ms);
// This module's copy of the music flag, set once at start-up.
void SetMusicOn(bool on);
// Program-start state: nothing saved, music off.
void ResetPalette();

}  // namespace palette
