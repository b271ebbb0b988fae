// The frontends this build holds, for the run path: the window and its
// sound exist only when the build has SDL (see rooms.h); the terminal and
// the headless runner always do.
#pragma once
#include <memory>
#include <string>

#include "frontend/cli/frontend_options.h"
#include "frontend/frontend.h"

namespace frontend {

// A display seems usable and the build has a window.
bool WindowAvailable();
// The window; null with a message when there is none or no display opens.
std::unique_ptr<Frontend> CreateWindowHost(const SdlOptions& options, pc::Machine& machine,
                                           std::string& error);
// The terminal, with sound where the build has an audio device to offer.
std::unique_ptr<Frontend> CreateTerminal(const TerminalOptions& options, pc::Machine& machine,
                                         std::string& error);
// The frontends' own libraries, one line each, for --version.
std::string FrontendLibraries();

}  // namespace frontend
