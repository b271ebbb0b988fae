// The OPL2 at 388h/389h. The timers and the status register are modelled
// here from the virtual clock; the sound comes from the chosen emulator
// (pc/sound/opl_core.h, Nuked OPL3 in pc::opl::Synth by default), which
// runs only while someone hears it.
#include "pc/sound/opl.h"

#include <algorithm>
#include <memory>

#include "pc/clock.h"
#include "pc/config.h"
#include "pc/ports.h"
#include "pc/sound/mixer.h"
#include "pc/sound/opl_core.h"

namespace pc::opl {
namespace {

constexpr std::uint16_t kAddressPort = 0x388;
constexpr std::uint16_t kDataPort = 0x389;

// One of the two timers: an 8-bit up-counter reloaded from its preset,
// counting in steps of 80 us (timer 1) or 320 us (timer 2). Overflows are
// worked out from the virtual clock whenever the status matters.
struct Timer {
  Micros step;
  std::uint8_t preset = 0;
  bool running = false;
  bool masked = false;
  bool flag = false;
  Micros loaded = 0;   // time of the last reload
  Micros checked = 0;  // overflows up to here are accounted for

  Micros Period() const { return (256 - Micros{preset}) * step; }
  void Update(Micros now) {
    if (!running || now <= checked) return;
    const Micros before = (checked - loaded) / Period();
    const Micros after = (now - loaded) / Period();
    if (after > before && !masked) flag = true;
    loaded += after * Period();
    checked = now;
  }
  void Start(Micros now) {
    if (running) return;
    running = true;
    loaded = checked = now;
  }
  void Mask(bool on) {
    masked = on;
    if (on) flag = false;
  }
};

struct State {
  // The sound, made only for someone who hears it (a window's audio device,
  // a WAV file); the timers and the status above never depend on it.
  std::unique_ptr<Core> synth;
  OplLog* log = nullptr;  // the frontend's, when --opl-log asks for one
  std::uint8_t address = 0;
  std::uint64_t writes = 0;
  Timer timer1{80};
  Timer timer2{320};
  PortRange ports;  // without a card: claimed, nobody answers
};
State state;

void UpdateTimers() {
  state.timer1.Update(Now());
  state.timer2.Update(Now());
}

std::uint8_t Status() {
  UpdateTimers();
  const bool t1 = state.timer1.flag;
  const bool t2 = state.timer2.flag;
  // Bits 2-1 read as 1 on an OPL2 (0 on an OPL3).
  return static_cast<std::uint8_t>((t1 || t2 ? 0x80 : 0) | (t1 ? 0x40 : 0) | (t2 ? 0x20 : 0) |
                                   0x06);
}

void WriteTimerControl(std::uint8_t value) {
  UpdateTimers();
  if (value & 0x80) {  // IRQ reset: clears the flags, the other bits are ignored
    state.timer1.flag = state.timer2.flag = false;
    return;
  }
  state.timer1.Mask(value & 0x40);
  state.timer2.Mask(value & 0x20);
  if (value & 0x01)
    state.timer1.Start(Now());
  else
    state.timer1.running = false;
  if (value & 0x02)
    state.timer2.Start(Now());
  else
    state.timer2.running = false;
}

void WriteRegister(std::uint8_t reg, std::uint8_t value) {
  ++state.writes;
  switch (reg) {
    case 0x02:
      UpdateTimers();
      state.timer1.preset = value;
      break;
    case 0x03:
      UpdateTimers();
      state.timer2.preset = value;
      break;
    case 0x04:
      WriteTimerControl(value);
      break;
    default:
      break;
  }
  if (state.log) state.log->Write(Now(), reg, value);
  if (!audio::Heard()) return;
  audio::Sync();  // everything up to now sounds with the old register value
  state.synth->Write(reg, value);
}

std::uint8_t PortRead(std::uint16_t port) { return port == kAddressPort ? Status() : 0xFF; }

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (port == kAddressPort)
    state.address = value;
  else
    WriteRegister(state.address, value);
}

void RenderSource(std::int32_t* out, std::size_t frames) {
  if (!state.synth || !audio::Heard()) return;
  std::int16_t buffer[2 * 256];
  while (frames > 0) {
    const std::size_t n = std::min<std::size_t>(frames, 256);
    state.synth->Render(buffer, n);
    for (std::size_t i = 0; i < 2 * n; ++i) out[i] += buffer[i];
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace

void Init() {
  static const bool source_added = (audio::AddSource(RenderSource), true);
  (void)source_added;
  state = State{};
  // Without a card the log stays empty: no write reaches a chip.
  if (!config().adlib) {
    state.ports = PortRange(kAddressPort, kDataPort, nullptr, nullptr);
    return;
  }
  state.log = config().opl_log;
  state.synth = MakeCore(config().opl_core);
  state.ports = PortRange(kAddressPort, kDataPort, PortRead, PortWrite);
}

std::uint64_t WriteCount() { return state.writes; }

}  // namespace pc::opl
