// The SDL2 window and audio frontend.
#pragma once
#include <memory>
#include <string>

#include "frontend/frontend.h"
#include "frontend/window/scaling.h"

namespace frontend {

struct SdlOptions {
  int scale = 0;  // 0 = largest that fits the desktop
  Scaling scaling = Scaling::Sharp;
  bool fullscreen = false;
  bool frame_stats = false;        // print frame counts at the end
  std::string title;               // the program's name
  bool title_names_place = false;  // the title also names the file or folder shown
  bool drops = false;              // files, folders and archives dropped on it start over there
};

// The desktop id: the window's class, the desktop entry's StartupWMClass.
inline constexpr char kDesktopId[] = "org.quillbeam.quillbeam";

// Creates the window; returns null with a message when no display is usable.
std::unique_ptr<Frontend> CreateSdlHost(const SdlOptions& options, pc::Machine& machine,
                                        std::string& error);
// True when a display seems available (DISPLAY / WAYLAND_DISPLAY or a console driver).
bool DisplayAvailable();
// SDL's versions, built against and running, for --version.
std::string SdlVersionText();

}  // namespace frontend
