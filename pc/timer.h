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
// True while the program waits in an empty key poll (for a host event).
bool AwaitingKey();

// Interrupt 1Ch: called at each 18.2 Hz timer tick from a blocking point.
// Returns the previous handler (like DOS get/set vector 35h/25h).
using TickHandler = void (*)();
TickHandler SetTickHandler(TickHandler handler);
TickHandler GetTickHandler();

// An event on the virtual clock: the machine calls `ev` at `due`, at a
// blocking point, in order with the retraces and timer ticks; `ev` returns
// its next due time or 0 for none. The devices need none of their own: the
// sound sources render up to "now" when they change (audio Sync), the OPL
// timers are worked out from the clock when read, and blink follows the frame
// count (a 32-frame cycle, about 2.2 Hz). Tests use it to act mid-program.
using DeviceEvent = Micros (*)(Micros now);
void ScheduleDevice(DeviceEvent ev, Micros due);

// The picture of the last frame whose retrace has ended.
const video::Frame& LastFrame();

}  // namespace pc
