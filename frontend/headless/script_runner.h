// The headless runner: a script drives the program on the virtual clock and
// takes screenshots and dumps. Nothing sleeps; runs are reproducible.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "pc/machine.h"

namespace frontend {

struct ScriptLine {
  int number;
  std::string command;
  std::string arg;
};

// Parses a script; on error returns false with a message naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error);

class HeadlessHost : public Frontend {
 public:
  // `name`: the program's name, which starts every message.
  HeadlessHost(std::vector<ScriptLine> script, pc::Machine& machine, std::string name);
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override;
  void Sync(pc::Micros now) override;
  // A script only listens through --audio-out (see OutputTap in run.cpp).
  bool HearsAudio() const override { return false; }
  // After the program ended: runs the remaining commands.
  int Finish(const pc::RunResult& result) override;

 private:
  // Runs commands at the current time until one lets the program run.
  void RunCommands(pc::Micros now);
  [[noreturn]] void Fail(int status, const ScriptLine& line, const std::string& what);
  void Dump(const ScriptLine& line);

  std::vector<ScriptLine> script_;
  std::size_t next_ = 0;
  pc::Micros run_until_ = 0;
  bool exit_expected_ = false;  // inside wait-exit
  const ScriptLine* waiting_ = nullptr;
  pc::Machine& machine_;
  std::string name_;
  bool ended_ = false;
};

// The dump-state JSON of a machine snapshot.
std::string StateJson(const pc::MachineState& state);

}  // namespace frontend
