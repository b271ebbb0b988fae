// The terminal frontend: text modes as coloured characters, graphics modes
// as colour symbols or terminal images (libchafa), keys from the terminal's
// sequences, sound through the SDL audio subsystem when a device opens.
#pragma once
#include <memory>
#include <string>

#include "frontend/frontend.h"

namespace frontend {

struct TerminalOptions {
  std::string graphics = "auto";  // auto|kitty|sixel|iterm|symbols
  std::string name;               // the program's name, for messages
  bool frame_stats = false;       // print frame counts and the sound's cost at the end
};

// True when standard input and output are both a terminal.
bool TerminalAvailable();
// Empty when they are; else which of them is not, in a few words.
std::string NotATerminal();
// Takes over the terminal (alternate screen, raw keys); null with a message
// when it cannot. The terminal is given back when the host is destroyed, and
// on every exit path of the process.
std::unique_ptr<Frontend> CreateTerminalHost(const TerminalOptions& options, pc::Machine& machine,
                                             std::string& error);

}  // namespace frontend
