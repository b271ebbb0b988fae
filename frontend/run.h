// Program entry shared by quillbeam and intro: parses the host options,
// sets up the virtual PC and the chosen frontend, runs the guest program and
// returns the process exit status.
#pragma once

namespace frontend {

// The guest program. It ends by returning (status 0) or through pc::Exit.
using ProgramMain = void (*)();

struct Exporter;

struct ProgramInfo {
  const char* name;        // "quillbeam"
  const char* summary;     // one line for --help
  const char* usage_args;  // e.g. "[/nosound]"
  unsigned options;        // the host options that apply (OptionScope)
  // Whether a first argument naming a host folder, archive or file is where
  // the program starts (see frontend/cli/start_path.h), and the program's own
  // switches ("/nosound"), which are never taken for a path.
  bool takes_path = false;
  const char* switches = "";
  const Exporter* exporter = nullptr;  // what --export runs; none: not offered
};

int Main(int argc, char** argv, ProgramMain program, const ProgramInfo& info);

}  // namespace frontend
