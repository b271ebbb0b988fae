// Blocking points and the timer interrupts of the virtual PC.
#pragma once
#include "pc/clock.h"

namespace pc::video {
struct Frame;
}

namespace pc {

// Runs the machine until virtual time t (events fire in order, frames are
// presented, the host syncs). Returns early only if wake_on_key is set and a
// key is in the keyboard buffer.
void RunUntil(Micros t, bool wake_on_key = false);
// Delay(ms) of the console: a plain wait.
void DelayMs(unsigned ms);
// Time of the next machine event after now (retrace edge or timer tick).
Micros NextEvent();
// Waits until the next machine event (used by an empty key poll).
void IdleToNextEvent();

// Interrupt 1Ch: called at each 18.2 Hz timer tick from a blocking point.
// Returns the previous handler (like DOS get/set vector 35h/25h).
using TickHandler = void (*)();
TickHandler SetTickHandler(TickHandler handler);
TickHandler GetTickHandler();

// A periodic device event (e.g. the MOD player's sample clock, the OPL
// timers' expiry). The device tells the machine when it next needs to run;
// the machine calls it at that time. Returns the next due time or 0 for none.
using DeviceEvent = Micros (*)(Micros now);
void ScheduleDevice(DeviceEvent ev, Micros due);

// The picture of the last frame whose retrace has ended.
const video::Frame& LastFrame();

}  // namespace pc
