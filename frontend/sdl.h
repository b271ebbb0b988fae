// The SDL2 window and audio frontend.
#pragma once
#include <memory>
#include <string>

#include "frontend/frontend.h"

namespace frontend {

struct SdlOptions {
  int scale = 0;  // 0 = largest that fits the desktop
  bool fullscreen = false;
  bool frame_stats = false;  // print frame counts at the end
  std::string title;
};

// Creates the window; returns null with a message when no display is usable.
std::unique_ptr<Frontend> CreateSdlHost(const SdlOptions& options, pc::Machine& machine,
                                        std::string& error);
// True when a display seems available (DISPLAY / WAYLAND_DISPLAY or a console driver).
bool DisplayAvailable();

}  // namespace frontend
