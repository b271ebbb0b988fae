// The machine's event loop: virtual clock, retrace frames, timer ticks and
// device events, all fired in time order at the guest's blocking points.
#include <algorithm>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/sound/mixer.h"
#include "pc/sound/opl.h"
#include "pc/sound/soundblaster.h"
#include "pc/sound/speaker.h"
#include "pc/timer.h"
#include "pc/video/video.h"

namespace pc {

namespace {

struct Device {
  DeviceEvent ev;
  Micros due;
};

struct State {
  Micros now_us = 0;
  std::uint64_t next_capture = 0;  // frame whose retrace end fires next
  std::uint64_t next_tick = 1;
  TickHandler tick_handler = nullptr;
  video::Frame frame;
  std::vector<Device> devices;
  bool awaiting_key = false;  // inside an empty key poll
};
State state;
// The frontend's attachment, not machine state: a reset keeps it.
Host* host = nullptr;

Micros CaptureTime(std::uint64_t n) { return FrameStart(n) + kRetraceLength; }

Micros NextDeviceDue() {
  Micros best = ~Micros{0};
  for (const auto& d : state.devices) best = std::min(best, d.due);
  return best;
}

// Fires everything due at now_us, in time order of their due times.
void FireDue() {
  for (;;) {
    Micros cap = CaptureTime(state.next_capture), tick = TickTime(state.next_tick),
           dev = NextDeviceDue();
    Micros first = std::min({cap, tick, dev});
    if (first > state.now_us) return;
    if (first == cap) {
      video::CaptureFrame(state.frame, state.next_capture);
      ++state.next_capture;
      if (host) host->OnFrame(state.frame);
    } else if (first == tick) {
      ++state.next_tick;
      if (state.tick_handler) state.tick_handler();
    } else {
      for (std::size_t i = 0; i < state.devices.size(); ++i) {
        if (state.devices[i].due != dev) continue;
        DeviceEvent ev = state.devices[i].ev;
        state.devices.erase(state.devices.begin() + static_cast<long>(i));
        if (Micros again = ev(state.now_us)) ScheduleDevice(ev, again);
        break;
      }
    }
  }
}

}  // namespace

Config& config() {
  static Config c;
  return c;
}

Micros Now() { return state.now_us; }

void SetHost(Host* h) { host = h; }
Host* CurrentHost() { return host; }

// The start of a retrace is an event too: a loop that polls the keyboard and
// then waits for the retrace must find it still under way.
Micros NextEvent() {
  Micros retrace = FrameStart(FrameAt(state.now_us) + 1);
  return std::min(
      {retrace, CaptureTime(state.next_capture), TickTime(state.next_tick), NextDeviceDue()});
}

void RunUntil(Micros t, bool wake_on_key) {
  while (state.now_us < t) {
    if (wake_on_key && kbd::HasKey()) return;
    Micros target = std::min(t, NextEvent());
    if (host)
      target = std::max(state.now_us + 1, std::min(target, host->Limit(state.now_us, target)));
    state.now_us = target;
    FireDue();
    audio::Sync();
    if (host) host->Sync(state.now_us);
  }
}

void DelayMs(unsigned ms) { RunUntil(state.now_us + Micros{ms} * 1000); }

void IdleToNextEvent() {
  state.awaiting_key = true;
  RunUntil(NextEvent(), true);
  state.awaiting_key = false;
}

bool AwaitingKey() { return state.awaiting_key; }

TickHandler SetTickHandler(TickHandler handler) {
  TickHandler old = state.tick_handler;
  state.tick_handler = handler;
  return old;
}
TickHandler GetTickHandler() { return state.tick_handler; }

void ScheduleDevice(DeviceEvent ev, Micros due) {
  for (auto& d : state.devices)
    if (d.ev == ev) {
      d.due = due;
      return;
    }
  state.devices.push_back({ev, due});
}

void Exit(int status) { throw ProgramEnded{status}; }

const video::Frame& LastFrame() { return state.frame; }

void ResetMachine() {
  state = State{};
  audio::Reset();
  speaker::Reset();
  kbd::Reset();
  video::Reset();
  video::CaptureFrame(state.frame, 0);
  dos::Init();
  opl::Init();
  sb::Init();
}

}  // namespace pc
