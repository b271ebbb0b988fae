#include "sound/mod_screen.h"

#include "console/console.h"
#include "sound/hsc.h"
#include "sound/mod_player.h"

namespace sound {
namespace {

constexpr int kLoudest = 175;
// One fade step; 175 of them make a fade of about 1.4 seconds.
constexpr unsigned kFadeStepMs = 8;

void SetAll(int v) {
  const auto b = static_cast<std::uint8_t>(v);
  ModSetVolumes(b, b, b, b);
}

const char* ResultLine(ModResult result) {
  switch (result) {
    case kModNotAMod:
      return "Not a mod";
    case kModAlreadyPlaying:
      return "Already playing";
    case kModOutOfMemory:
      return "Out of memory";
    default:
      return nullptr;
  }
}

// Keys other than Esc are read and dropped; an extended key counts by its
// second byte. The background tune is not polled while we wait.
void WaitForEsc() {
  char key = 0;
  while (key != 27) {
    if (console::KeyPressed()) {
      key = console::ReadKey();
      if (key == 0) key = console::ReadKey();
    }
  }
}

// The screen ends with the player idle on every path, also when the run is
// stopped from outside (a window closed) while the module plays.
struct StopOnExit {
  ~StopOnExit() { ModStop(); }
};

}  // namespace

void PlayModFile(const std::string& name) {
  console::ClrScr();
  console::TextColor(15);
  console::WriteLn("mod time :>");
  // The tune is not polled on this screen: its chord would hang over the
  // whole module.
  HscNotesOff();
  const StopOnExit stop;
  ModDetectDevices();
  SetAll(0);
  const ModResult result = ModPlay(name.substr(0, 255), kModSoundBlaster, 10000, 0, 4);
  for (int v = 1; v <= kLoudest; ++v) {
    console::Delay(kFadeStepMs);
    SetAll(v);
  }
  if (const char* line = ResultLine(result)) console::WriteLn(line);
  WaitForEsc();
  for (int v = kLoudest; v >= 1; --v) {
    console::Delay(kFadeStepMs);
    SetAll(v);
  }
  console::TextColor(7);
}

}  // namespace sound
