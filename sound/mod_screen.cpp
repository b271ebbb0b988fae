#include "sound/mod_screen.h"

#include "shell/console.h"

namespace sound {

// Interim MOD screen until the player lands: name and a wait for Esc.
void PlayModFile(const std::string& name) {
  console::TextMode(3);
  console::Write(name);
  while (console::ReadKey() != 27) {
  }
}

}  // namespace sound
