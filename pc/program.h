// The guest's and the machine's side of a run: how a guest program ends, the
// host the machine hands control to, and the power-on reset. A frontend needs
// none of it: it runs programs through pc::Machine (pc/machine.h) and
// implements pc::Host (pc/host.h).
#pragma once

namespace pc {

class Host;

// Thrown by pc::Exit: unwinds the guest program back to the machine's Run.
struct ProgramEnded {
  int status;
  bool run_error = false;  // a run-time error ended it (status: its number)
};

// Ends the guest program with a DOS exit status.
[[noreturn]] void Exit(int status);

// Installs the host (not owned). Without a host the machine runs freely.
void SetHost(Host* host);
Host* CurrentHost();

// Resets every device to power-on state (tests run several programs).
void ResetMachine();

}  // namespace pc
