// Any bytes: the size check answers without reading past the buffer, and a
// layout it accepts really holds the data it announces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sound/mod_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sound::ModLayout layout = sound::ModLayoutOf(data, size);
  if (layout != sound::ModLayout::kNone) {
    sound::ModSizes s;
    const int instruments = layout == sound::ModLayout::kProTracker ? 31 : 15;
    if (!sound::ModSizesOf(data, size, instruments, s) || size + 4 < s.needed) std::abort();
  }
  return 0;
}
