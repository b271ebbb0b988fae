// Machine-level access for frontends.
#pragma once
#include "pc/video.h"

namespace pc {

// The picture of the last completed frame (what the display shows now).
const video::Frame& LastFrame();

}  // namespace pc
