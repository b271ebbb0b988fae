#include "rip/rip_view.h"

#include "shell/console.h"

namespace rip {
namespace {
bool MusicOn = false;
}

void SetMusicOn(bool on) { MusicOn = on; }

// Interim viewer until the RIP interpreter lands: name and a wait for Esc.
void ViewRipFile(const std::string& name) {
  console::TextMode(3);
  console::Write(name);
  while (console::ReadKey() != 27) {
  }
}

}  // namespace rip
