// PC speaker: a square wave at a PIT frequency through the mixer.
#pragma once

namespace pc::speaker {

void Tone(unsigned hz);  // Sound(hz); 0 = silence
void Off();              // NoSound
unsigned Frequency();    // current tone, 0 when off

}  // namespace pc::speaker
