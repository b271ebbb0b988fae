// The terminfo reader: any bytes give an answer or "not terminfo".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/terminal/colour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)frontend::TerminfoHasCursorAddressing(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
