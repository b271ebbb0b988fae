#include "gif/gif_view.h"

#include "shell/console.h"

namespace gif {
namespace {
bool MusicOn = false;
}

void SetMusicOn(bool on) { MusicOn = on; }

// Interim viewer until the decoder lands: name and a wait for Esc.
void ViewGifFile(const std::string& name) {
  console::TextMode(3);
  console::Write(name);
  while (console::ReadKey() != 27) {
  }
}

}  // namespace gif
