// PC speaker: a square wave at a PIT frequency through the mixer.
#pragma once
#include <vector>

#include "pc/clock.h"

namespace pc::speaker {

void Tone(unsigned hz);  // Sound(hz); 0 = silence
void Off();              // NoSound
unsigned Frequency();    // current tone, 0 when off

// Every tone change since the machine's reset (0 = off), for tests.
struct Change {
  Micros time;
  unsigned hz;
};
const std::vector<Change>& Changes();

// Power-on: silent, no changes recorded (joins the mixer on first call).
void Reset();

}  // namespace pc::speaker
