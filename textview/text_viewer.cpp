#include "textview/text_viewer.h"

#include "shell/console.h"

namespace textview {
namespace {
bool MusicOn = false;
}

void SetMusicOn(bool on) { MusicOn = on; }

// Interim viewer until the ANSI interpreter lands: name and a wait for Esc.
void ViewTextFile(const std::string& name) {
  console::TextMode(3);
  console::Write(name);
  while (console::ReadKey() != 27) {
  }
}

}  // namespace textview
