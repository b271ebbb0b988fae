// Interim sound module until the OPL device and players land: no card.
#include "shell/console.h"
#include "sound/adlib.h"
#include "sound/hsc.h"

namespace sound {

bool DetectAdLib() {
  console::Delay(195);
  return false;
}
void HscSetPolled(bool) {}
void HscPlay(const std::uint8_t*) {}
void HscPoll() {}
void HscFadeOut() {}
void HscStop() {}
void HscRelease() {}
const std::uint8_t BuiltInTune[1] = {0};
const std::size_t BuiltInTuneSize = 0;


}  // namespace sound
