// AdLib (OPL2) presence test.
#pragma once

namespace sound {

// True when an OPL2 answers at 388h/389h; about 195 ms, leaves timers stopped.
bool DetectAdLib();

}  // namespace sound
