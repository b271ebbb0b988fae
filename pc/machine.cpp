// The frontends' facade over the devices and the event loop.
#include "pc/machine.h"

#include "pc/dos/dos.h"
#include "pc/program.h"
#include "pc/sound/mixer.h"
#include "pc/sound/opl.h"
#include "pc/timer.h"
#include "pc/video/vesa.h"
#include "pc/video/vga_planar.h"
#include "pc/video/video.h"

namespace pc {
namespace {

// Works out the cursor cell's distance from the display start in cells, then splits it by the row
// pitch. Graphics modes just turn the 0-based BIOS cursor into a 1-based one and keep the
// defaults: on screen, not visible.
ScreenCursor CursorOnScreen(int mode, const video::Crtc& crtc, int bios_row, int bios_col) {
  ScreenCursor c;
  if (mode != video::kModeText) {
    c.row = bios_row + 1;
    c.col = bios_col + 1;
    return c;
  }
  // The display wraps at the end of the 16K cells as the renderer does.
  const unsigned pitch = crtc.offset ? crtc.offset * 2u : 80u;
  const unsigned cell = crtc.cursor_location & 0x3FFFu;
  // The mask makes a cell before the start count as past the wrap: start 16304 and cell 3 give 83,
  // which at pitch 80 is row 2, column 4.
  const unsigned from_start = (cell - crtc.start_address) & 0x3FFFu;
  // A pitch above 80 leaves cells to the right of the screen: at pitch 160, distance 100 is column
  // 101 of row 1, so it is off screen though within the 25 rows.
  c.on_screen = from_start < 25 * pitch && from_start % pitch < 80;
  c.row = static_cast<int>(from_start / pitch) + 1;
  c.col = static_cast<int>(from_start % pitch) + 1;
  c.memory_row = static_cast<int>(cell / pitch) + 1;
  c.memory_col = static_cast<int>(cell % pitch) + 1;
  c.visible = c.on_screen && video::CursorShapeVisible(crtc);
  return c;
}

}  // namespace

Machine::Machine(const Config& c) {
  // Stored before the reset, which sets the drives up from it.
  config() = c;
  Reset();
}

// The host pointer is process-wide and is still set if some other exception left Run() early.
Machine::~Machine() { SetHost(nullptr); }

void Machine::Reset(const Config& c) {
  config() = c;
  Reset();
}

void Machine::Reset() {
  ResetMachine();
  exited_ = false;
  exit_status_ = 0;
}

RunResult Machine::Run(Program program, Host& host) {
  RunResult r;
  SetHost(&host);
  // The first Sync is inside the try so that a HostStop thrown before the program starts still
  // becomes a result.
  try {
    host.Sync(pc::Now());  // what the host does before the first wait acts at this time
    program();
    r = {0, true};
  } catch (const ProgramEnded& e) {
    r = {e.status, true, e.run_error};
  } catch (const HostStop& e) {
    r = {e.status, false};
  }
  SetHost(nullptr);
  exited_ = r.exited;
  exit_status_ = r.status;
  return r;
}

// Treats the number as a DOS error code; one without a case here gives the number alone, with no
// meaning after it.
std::string RunErrorText(int number) {
  const char* meaning = "";
  switch (static_cast<dos::Error>(number)) {
    case dos::Error::kFileNotFound:
      meaning = " (file not found)";
      break;
    case dos::Error::kPathNotFound:
      meaning = " (path not found)";
      break;
    case dos::Error::kTooManyOpenFiles:
      meaning = " (too many open files)";
      break;
    case dos::Error::kAccessDenied:
      meaning = " (file access denied)";
      break;
    case dos::Error::kInvalidHandle:
      meaning = " (invalid file handle)";
      break;
    case dos::Error::kInvalidDrive:
      meaning = " (invalid drive number)";
      break;
    case dos::Error::kNoMoreFiles:
      meaning = " (no more files)";
      break;
    case dos::Error::kDiskRead:
      meaning = " (disk read error)";
      break;
    default:
      break;
  }
  return "Runtime error " + std::to_string(number) + meaning;
}

const video::Frame& Machine::LatestFrame() {
  if (!exited_) return LastFrame();
  // Captured afresh on each call, since writes after the last retrace are in no completed frame. A
  // run ended by HostStop leaves exited_ false and gets the last retrace's frame instead.
  video::CaptureFrame(final_, LastFrame().number + 1);
  final_.blink_phase = final_.cursor_phase = true;
  return final_;
}

const std::string& Machine::StartPathProblem() const { return dos::StartPathProblem(); }

MachineState Machine::State() const {
  MachineState s;
  s.mode = video::Mode();
  s.crtc = video::CrtcState();
  video::GetCursorPos(s.bios_row, s.bios_col);
  // Uses the CRTC copy and BIOS position already in the snapshot, so those fields and the cursor
  // agree.
  s.cursor = CursorOnScreen(s.mode, s.crtc, s.bios_row, s.bios_col);
  s.dac = video::Dac();
  s.attribute_palette = video::AttributePalette();
  s.attribute_mode_control = video::AttributeModeControl();
  s.attribute_pel_panning = video::AttributePelPanning();
  s.sequencer_clocking_mode = vga_planar::ClockingMode();
  s.misc_output = video::MiscOutput();
  std::uint16_t x = 0, y = 0;
  // 0x004F is the VBE success status; on any other, the display start stays 0, 0.
  if (vesa::GetDisplayStart(x, y) == 0x004F) {  // the VESA modes only
    s.display_start_x = x;
    s.display_start_y = y;
  }
  s.current_drive = dos::CurrentDrive();
  // Drive 0 is A:, so C: is entry 2. Clearing on failure keeps the rule that an empty string means
  // no directory.
  for (int d = 0; d < 26; ++d)
    if (!dos::DriveExists(d) ||
        dos::GetCurrentDirectory(d, s.current_directories[d]) != dos::Error::kNone)
      s.current_directories[d].clear();
  s.time = pc::Now();
  s.exited = exited_;
  s.exit_status = exit_status_;
  s.opl_writes = opl::WriteCount();
  return s;
}

const std::uint8_t* Machine::TextMemory() const { return video::TextMemory(); }

int Machine::OpenFiles() const { return dos::OpenFileCount(); }

bool Machine::AwaitingKey() const { return pc::AwaitingKey(); }

std::string Machine::ShownPlace() const { return dos::ShownPlace(); }

std::chrono::nanoseconds Machine::AudioRenderTime() const { return audio::RenderTime(); }

bool Machine::PushKey(kbd::Key key) { return kbd::Push(key); }

Micros Machine::Now() const { return pc::Now(); }

}  // namespace pc
