// The OPL2 (AdLib) at ports 388h/389h: a Yamaha YM3812 with its two timers
// and status register, synthesised by an emulator that receives every
// register write at the sample of its virtual time.
#pragma once
#include <cstdint>

namespace pc::opl {

// Registers the ports when --adlib=emulated; called by the machine's reset.
// Powers the chip on afresh (timers stopped, all registers 0); with a log in
// the configuration, every write goes to it too.
void Init();
// Register writes that reached the chip since power-on (for dump-state).
std::uint64_t WriteCount();

}  // namespace pc::opl
