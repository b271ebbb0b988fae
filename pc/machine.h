// The virtual PC as a frontend sees it: the one header a frontend needs
// besides pc/host.h. Everything else under pc/ is for the devices and for
// the program modules that run on them.
//
// The guest program runs on the caller's thread inside Run(), as the DOS
// program ran on its one CPU. It is never called back; instead, whenever it
// blocks (retrace wait, delay, empty key poll) the machine advances its
// virtual clock and hands control to the host. Those hand-overs are the host
// events, in virtual-time order:
//   Host::Limit  how far the machine may run before the host wants it back;
//   Host::OnFrame  a retrace ended: the frame's picture is complete;
//   Host::OnAudio  mixed audio (44100 Hz stereo) up to the virtual now
//                  (only asked for when Host::HearsAudio says someone listens);
//   Host::Sync  the machine has reached `now`: push keys, take screenshots,
//               sleep until real time catches up, or throw HostStop.
// Audio is not pulled from another thread: before any change to a sound
// source the machine renders every source up to now and hands the samples
// to OnAudio, which queues them to a device or writes them to a file.
//
// Between Run() calls, and from inside a host event, the host may read the
// latest frame and a snapshot of the machine, and push keys. Output files
// are the frontend's: it opens them and hands the machine a sink (the OPL
// log through Config::opl_log; audio arrives through OnAudio).
//
// There is one virtual PC per process; only one Machine exists at a time.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "pc/clock.h"
#include "pc/config.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/video/render.h"

namespace pc {

// The guest program. It ends by returning (status 0) or through pc::Exit.
using Program = void (*)();

struct RunResult {
  int status = 0;       // the program's exit status, or the one HostStop carried
  bool exited = false;  // the program ended; false when the host stopped it
  // It ended on a run-time error (an I/O check), its number the status.
  bool run_error = false;
};

// "Runtime error 5 (access denied)": a run-time error as the host tells it.
std::string RunErrorText(int number);

// The cursor as someone looking at the screen sees it.
struct ScreenCursor {
  // Text mode: whether the cursor cell lies inside the visible 80x25 screen
  // that starts at the CRTC start address. Graphics modes: always true.
  bool on_screen = true;
  int row = 1, col = 1;  // 1-based on the visible screen (meaningful when on_screen)
  // Text mode: 1-based position of the cursor cell in text memory, read as
  // rows of the display's width (row 26 is the first row past page 0).
  int memory_row = 1, memory_col = 1;
  bool visible = false;  // shown: text mode, a visible shape, on the screen
};

// A snapshot of what a frontend may report about the machine.
struct MachineState {
  int mode = video::kModeText;  // BIOS mode number (3, 0x10, 0x13, 0x101, 0x112)
  video::Crtc crtc;
  int bios_row = 0, bios_col = 0;  // BIOS cursor of page 0, 0-based
  // The VBE display start (4F07h) in the VESA modes: first shown pixel of
  // the first shown scan line; 0, 0 in the other modes.
  int display_start_x = 0, display_start_y = 0;
  ScreenCursor cursor;
  std::array<std::array<std::uint8_t, 3>, 256> dac{};  // 6-bit RGB
  std::array<std::uint8_t, 16> attribute_palette{};
  std::uint8_t attribute_mode_control = 0;
  std::uint8_t attribute_pel_panning = 0;    // attribute register 13h
  std::uint8_t sequencer_clocking_mode = 0;  // bit 0: 8-dot characters
  std::uint8_t misc_output = 0;              // bits 2-3: dot clock (0: 25 MHz, 1: 28 MHz)
  int current_drive = 0;                     // 0 = A:
  // Full DOS path per drive ("C:\ART"); empty for a drive that has none.
  std::array<std::string, 26> current_directories;
  Micros time = 0;      // virtual now; after the end, when the program ended
  bool exited = false;  // the program has ended
  int exit_status = 0;  // its status, when exited
  std::uint64_t opl_writes = 0;
};

class Machine {
 public:
  // Installs the host configuration and powers the machine on.
  explicit Machine(const Config& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on state: mode 3 with a cleared screen, the clock at 0, every
  // device reset, drives set up from the configuration.
  void Reset();
  // Powered on again with another configuration (a window that was given
  // another start path), as a new machine would be.
  void Reset(const Config& config);
  // Runs `program` to its end, handing control to `host` at every host
  // event. Exceptions other than ProgramEnded and HostStop pass through.
  RunResult Run(Program program, Host& host);

  // What the display shows now: the last completed frame while the program
  // runs; after it ended, the machine's final state (blink and cursor on).
  const video::Frame& LatestFrame();
  MachineState State() const;
  // The 32 KB text memory at B800h (video::kTextBytes).
  const std::uint8_t* TextMemory() const;

  // Empty when the program starts where Config::start_path asked, else why
  // it cannot (that place has no DOS path).
  const std::string& StartPathProblem() const;

  // From inside a host event: how many files the program holds open, and
  // whether it is waiting for a key (an empty key poll). Cheap, so a host
  // can tell at every Sync whether a viewer has read its file and waits.
  int OpenFiles() const;
  bool AwaitingKey() const;
  // What the program shows, as a DOS path: the file it views, else its
  // current directory ("C:\ART\LOGO.ANS", "C:\ART"). For a window's title.
  std::string ShownPlace() const;

  // Real time the sound devices took to make the samples handed to the
  // host so far (synthesis and mixing), for a host's statistics.
  std::chrono::nanoseconds AudioRenderTime() const;

  // Queues a key in the BIOS keyboard buffer; false when it is full.
  bool PushKey(kbd::Key key);
  Micros Now() const;

 private:
  bool exited_ = false;
  int exit_status_ = 0;
  video::Frame final_;
};

}  // namespace pc
