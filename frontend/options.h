// The host options (--name[=value]) from one table: each option's name, the
// values it allows and the setting it fills.
#pragma once
#include <string>

#include "frontend/sdl.h"
#include "frontend/terminal.h"
#include "pc/machine.h"

namespace frontend {

struct HostOptions {
  std::string frontend = "auto";  // auto|sdl|headless|terminal
  std::string script;             // --script; implies headless
  std::string audio_out;          // --audio-out WAV file
  std::string opl_log;            // --opl-log file
  SdlOptions sdl;
  TerminalOptions terminal;
  pc::Config machine;
  bool help = false, version = false;
};

// Applies one "--name" or "--name=value" argument. Returns empty when it was
// understood, else a one-line message naming the option.
std::string ParseHostOption(const std::string& arg, HostOptions& options);

}  // namespace frontend
