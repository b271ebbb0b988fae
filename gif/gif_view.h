// The GIF viewer: decodes a picture onto the VESA 640x480x256 screen.
#pragma once
#include <string>

namespace gif {

void ViewGifFile(const std::string& name);
void SetMusicOn(bool on);

}  // namespace gif
