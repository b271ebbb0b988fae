// State and helpers of the viewer's main flow shared with the browser.
#pragma once
#include <string>
#include <string_view>

namespace shell {

// Master sound flag: a card answered and sound was not switched off.
extern bool SoundOn;
// First argument as given (the browser's MOD rules look at it again).
const std::string& FirstArgument();
// "off" hides the cursor (shape 14h/00h), anything else: underline 06h/07h.
void SetCursor(std::string_view state);
// The shell's poll of the background music.
void PollMusic();
// Redraws row 17: the saved frame row, then the centred directory text.
void DrawDirectoryLine(const std::string& directory);
// Directory a drive (2 = C: .. 25 = Z:) had when the browser first switched
// to it; " " when not recorded.
std::string& DriveDirectory(int drive);

}  // namespace shell
