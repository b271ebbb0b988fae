// What every frontend is: a host of the machine that also has the last word
// once the program has ended.
#pragma once
#include "pc/host.h"
#include "pc/machine.h"

namespace frontend {

class Frontend : public pc::Host {
 public:
  // Called once after Machine::Run returned; returns the process exit
  // status (it may throw pc::HostStop with the status instead).
  virtual int Finish(const pc::RunResult& result) = 0;
};

}  // namespace frontend
