// The HSC music player: plays an HSC module held in memory on the OPL2,
// ticked by the 18.2 Hz timer in polled mode.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sound {

void HscSetPolled(bool polled);
void HscPlay(const std::uint8_t* module);
void HscPoll();
void HscFadeOut();
void HscStop();
// Keys off the notes that sound now; the tune goes on with its next notes
// when it is polled again (a screen that does not poll it starts with this).
void HscNotesOff();
void HscRelease();
// Stops and returns to the program-start state (tests run several programs).
void ResetHsc();

// The tune built into the viewer (an HSC module).
extern const std::uint8_t BuiltInTune[];
extern const std::size_t BuiltInTuneSize;

}  // namespace sound
