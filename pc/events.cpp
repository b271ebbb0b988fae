// The machine's event loop: virtual clock, retrace frames, timer ticks and
// device events, all fired in time order at the guest's blocking points.
#include <algorithm>
#include <vector>

#include "pc/audio.h"
#include "pc/config.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/opl.h"
#include "pc/soundblaster.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "pc/video.h"

namespace pc {

namespace audio {
void ResetClock();
}
namespace speaker {
void Reset();
}

namespace {

Micros now_us = 0;
Host* host = nullptr;
std::uint64_t next_capture = 0;  // frame whose retrace end fires next
std::uint64_t next_tick = 1;
TickHandler tick_handler = nullptr;
video::Frame frame;

struct Device {
  DeviceEvent ev;
  Micros due;
};
std::vector<Device> devices;

Micros CaptureTime(std::uint64_t n) { return FrameStart(n) + kRetraceLength; }

Micros NextDeviceDue() {
  Micros best = ~Micros{0};
  for (const auto& d : devices) best = std::min(best, d.due);
  return best;
}

// Fires everything due at now_us, in time order of their due times.
void FireDue() {
  for (;;) {
    Micros cap = CaptureTime(next_capture), tick = TickTime(next_tick), dev = NextDeviceDue();
    Micros first = std::min({cap, tick, dev});
    if (first > now_us) return;
    if (first == cap) {
      video::CaptureFrame(frame, next_capture);
      ++next_capture;
      if (host) host->OnFrame(frame);
    } else if (first == tick) {
      ++next_tick;
      if (tick_handler) tick_handler();
    } else {
      for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].due != dev) continue;
        DeviceEvent ev = devices[i].ev;
        devices.erase(devices.begin() + static_cast<long>(i));
        if (Micros again = ev(now_us)) ScheduleDevice(ev, again);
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

Micros Now() { return now_us; }

void SetHost(Host* h) { host = h; }
Host* CurrentHost() { return host; }

// The start of a retrace is an event too: a loop that polls the keyboard and
// then waits for the retrace must find it still under way.
Micros NextEvent() {
  Micros retrace = FrameStart(FrameAt(now_us) + 1);
  return std::min({retrace, CaptureTime(next_capture), TickTime(next_tick), NextDeviceDue()});
}

void RunUntil(Micros t, bool wake_on_key) {
  while (now_us < t) {
    if (wake_on_key && kbd::HasKey()) return;
    Micros target = std::min(t, NextEvent());
    if (host) target = std::max(now_us + 1, std::min(target, host->Limit(now_us, target)));
    now_us = target;
    FireDue();
    audio::Sync();
    if (host) host->Sync(now_us);
  }
}

void DelayMs(unsigned ms) { RunUntil(now_us + Micros{ms} * 1000); }

void IdleToNextEvent() { RunUntil(NextEvent(), true); }

TickHandler SetTickHandler(TickHandler handler) {
  TickHandler old = tick_handler;
  tick_handler = handler;
  return old;
}
TickHandler GetTickHandler() { return tick_handler; }

void ScheduleDevice(DeviceEvent ev, Micros due) {
  for (auto& d : devices)
    if (d.ev == ev) {
      d.due = due;
      return;
    }
  devices.push_back({ev, due});
}

void Exit(int status) { throw ProgramEnded{status}; }

const video::Frame& LastFrame() { return frame; }

void ResetMachine() {
  now_us = 0;
  next_capture = 0;
  next_tick = 1;
  tick_handler = nullptr;
  devices.clear();
  audio::ResetClock();
  speaker::Reset();
  kbd::Clear();
  video::Reset();
  video::CaptureFrame(frame, 0);
  dos::Init();
  opl::Init();
  sb::Init();
}

}  // namespace pc
