#include "pc/video/crtc.h"

#include "pc/ports.h"
#include "pc/video/vga.h"

namespace pc::video {
namespace {

std::uint8_t PortRead(std::uint16_t port);
void PortWrite(std::uint16_t port, std::uint8_t value);

struct State {
  Crtc crtc;
  std::uint8_t index = 0;
  PortRange ports{kCrtcIndex, kCrtcData, PortRead, PortWrite};
};
State state;

// The named fields follow the raw registers.
void SyncFields() {
  Crtc& c = state.crtc;
  const auto& r = c.regs;
  c.start_address = static_cast<std::uint16_t>(r[kCrtcStartHigh] << 8 | r[kCrtcStartLow]);
  c.preset_row_scan = r[kCrtcPresetRowScan] & 0x1F;
  c.max_scan_line = r[kCrtcMaxScanLine] & 0x1F;
  c.cursor_start = r[kCrtcCursorStart];
  c.cursor_end = r[kCrtcCursorEnd];
  c.cursor_location = static_cast<std::uint16_t>(r[kCrtcCursorHigh] << 8 | r[kCrtcCursorLow]);
  c.offset = r[kCrtcOffset];
}

std::uint8_t PortRead(std::uint16_t port) {
  if (port == kCrtcIndex) return state.index;
  return state.index < state.crtc.regs.size() ? state.crtc.regs[state.index] : 0xFF;
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  if (port == kCrtcIndex)
    state.index = value;
  else if (state.index < state.crtc.regs.size())
    SetCrtcRegister(state.index, value);
}

}  // namespace

bool CursorShapeVisible(const Crtc& c) {
  return !(c.cursor_start & 0x20) && (c.cursor_start & 0x1F) <= (c.cursor_end & 0x1F) &&
         (c.cursor_end & 0x1F) <= c.max_scan_line;
}

const Crtc& CrtcState() { return state.crtc; }

void SetCrtcRegister(int index, std::uint8_t value) {
  state.crtc.regs[index] = value;
  SyncFields();
}

void LoadCrtcForMode(int mode) {
  auto& r = state.crtc.regs;
  r.fill(0);
  r[kCrtcMaxScanLine] = mode == kModeText ? 0x4F : (mode == kModeMcga ? 0x41 : 0x40);
  r[kCrtcCursorStart] = mode == kModeText ? 0x06 : 0x20;
  r[kCrtcCursorEnd] = mode == kModeText ? 0x07 : 0x00;
  r[kCrtcOffset] = mode == kModeVesa101 ? 80 : 40;
  SyncFields();
}

void ResetCrtc() { state = State{}; }

}  // namespace pc::video
