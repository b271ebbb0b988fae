// The terminal frontend: text modes as coloured characters, graphics modes
// as colour symbols or terminal images (libchafa), keys from the terminal's
// sequences, sound through the device `open_sound` opens (none: silent).
#pragma once
#include <memory>
#include <string>

#include "frontend/cli/frontend_options.h"
#include "frontend/frontend.h"
#include "frontend/sound_out.h"

namespace frontend {

// True when standard input and output are both a terminal.
bool TerminalAvailable();
// Empty when they are; else which of them is not, in a few words.
std::string NotATerminal();
// Takes over the terminal (alternate screen, raw keys); null with a message
// when it cannot. The terminal is given back when the host is destroyed, and
// on every exit path of the process.
std::unique_ptr<Frontend> CreateTerminalHost(const TerminalOptions& options, pc::Machine& machine,
                                             OpenSoundOut open_sound, std::string& error);

}  // namespace frontend
