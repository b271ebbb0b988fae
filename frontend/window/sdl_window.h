// The SDL2 window frontend; its sound goes through audio/sdl_audio.h.
#pragma once
#include <memory>
#include <string>

#include "frontend/cli/frontend_options.h"
#include "frontend/frontend.h"
#include "frontend/window/scaling.h"

namespace frontend {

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
