// The smooth-scrolling text viewer.
#pragma once
#include <string>

namespace textview {

// Shows a text or ANSI file until Esc; returns in 80x25 text mode.
void ViewTextFile(const std::string& name);
// This module's copy of the music flag, set once at start-up.
void SetMusicOn(bool on);

}  // namespace textview
