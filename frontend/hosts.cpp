#include "frontend/hosts.h"

#include "frontend/audio/sdl_audio.h"
#include "frontend/rooms.h"
#include "frontend/terminal/terminal.h"
#include "frontend/window/sdl_window.h"

namespace frontend {

// A build without SDL has neither window/ nor audio/: the branches naming
// them are discarded, so nothing of theirs needs to be linked.

bool WindowAvailable() {
  if constexpr (rooms::kWindow) return DisplayAvailable();
  return false;
}

std::unique_ptr<Frontend> CreateWindowHost(const SdlOptions& options, pc::Machine& machine,
                                           std::string& error) {
  if constexpr (rooms::kWindow) return CreateSdlHost(options, machine, error);
  error = "this build has no window frontend";
  return nullptr;
}

std::unique_ptr<Frontend> CreateTerminal(const TerminalOptions& options, pc::Machine& machine,
                                         std::string& error) {
  OpenSoundOut open_sound = nullptr;
  if constexpr (rooms::kWindow) open_sound = &SdlAudio::OpenDefault;
  return CreateTerminalHost(options, machine, open_sound, error);
}

std::string FrontendLibraries() {
  if constexpr (rooms::kWindow) return SdlVersionText() + "\n";
  return "no SDL in this build\n";
}

}  // namespace frontend
