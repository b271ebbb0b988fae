// The HSC layout reader and the player over any bytes: reads the layout,
// walks the order list, then plays a few hundred ticks of it. Inputs too
// short to be a module are patches on the built-in tune (two bytes of
// offset, then the bytes to put there), so that even a run from an empty
// corpus reaches the player's paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/timer.h"
#include "sound/hsc.h"
#include "sound/hsc_module.h"
#include "sound/hsc_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size < sound::hsc::kPatternOffset) {
    bytes.assign(sound::BuiltInTune, sound::BuiltInTune + sound::BuiltInTuneSize);
    if (size >= 2) {
      const std::size_t at = (data[0] | data[1] << 8) % bytes.size();
      const std::size_t n = std::min(size - 2, bytes.size() - at);
      std::copy(data + 2, data + 2 + n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  const auto module = sound::hsc::ReadModule(bytes.data(), bytes.size());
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
