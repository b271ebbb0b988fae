// The HSC layout reader and the player over any bytes: reads the layout,
// walks the order list, then plays a few hundred ticks of it.
#include <cstddef>
#include <cstdint>

#include "pc/timer.h"
#include "sound/hsc.h"
#include "sound/hsc_module.h"
#include "sound/hsc_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto module = sound::hsc::ReadModule(data, size);
  if (!module) return 0;
  (void)sound::hsc::RowsPerPass(*module);
  sound::HscPlayModule(*module);
  for (int tick = 0; tick < 300; ++tick) {
    pc::GetTickHandler()();
    sound::HscPoll();
  }
  sound::HscStop();
  return 0;
}
