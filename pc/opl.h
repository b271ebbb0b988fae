// The OPL2 (AdLib) at ports 388h/389h.
#pragma once
#include <cstdint>

namespace pc::opl {

// Registers the ports when --adlib=emulated; called by the machine's reset.
void Init();
// Register writes that reached the chip since power-on (for dump-state).
std::uint64_t WriteCount();

}  // namespace pc::opl
