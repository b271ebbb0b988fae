// The RIPscrip scene viewer on the 640x350 16-colour screen.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace rip {

void ViewRipFile(const std::string& name);
void SetMusicOn(bool on);
// The viewer as at program start: music off (for tests).
void ResetRipView();

// Draws a scene held in memory on the current graphics surface: framing
// and commands as the viewer does them, without music, keyboard or the
// end-of-scene wait, and with bells drawn as spaces (they only cost time).
// For fuzzing and benchmarks.
void DrawRipScene(std::span<const std::uint8_t> scene);

}  // namespace rip
