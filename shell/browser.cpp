// Interim browser until the list and its loop land: waits for Esc.
#include "shell/browser.h"

#include "shell/console.h"
#include "shell/shell.h"

namespace shell {

void RebuildList() {}
void ClearTags() {}
void DrawFirstPage() { console::Window(6, 18, 76, 23); }
void RunBrowser() {
  for (;;) {
    while (!console::KeyPressed()) PollMusic();
    if (console::ReadKey() == 27) return;
  }
}

}  // namespace shell
