// Input status register 1 (port 3DAh): the vertical retrace bit, tied to the
// virtual clock. Reading it also resets the attribute controller's flip-flop.
#pragma once
#include "pc/clock.h"

namespace pc::video {

// Whether the retrace (the first kRetraceLength us of a frame) is under way at t.
bool InRetrace(Micros t);
// Power-on: no earlier read, port claimed.
void ResetInputStatus();

}  // namespace pc::video
