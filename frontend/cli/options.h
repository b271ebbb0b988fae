// The host options (--name[=value]) from one table: each option's name, the
// values it allows, the setting it fills, which programs it applies to and
// whether the settings file may hold it (as "name = value", without dashes).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/cli/frontend_options.h"
#include "pc/machine.h"

namespace frontend {

// --frontend: where the machine is shown.
enum class FrontendChoice {
  kAuto,      // a window where there is a display, else the terminal
  kWindow,    // sdl
  kHeadless,  // driven by a script
  kTerminal,
};

struct HostOptions {
  FrontendChoice frontend = FrontendChoice::kAuto;
  std::string script;     // --script; implies headless
  std::string audio_out;  // --audio-out WAV file
  std::string opl_log;    // --opl-log file
  RecordOptions record;   // --record video file
  std::string export_to;  // --export: a PNG file, or a folder for several
  int jobs = 0;           // -j / --jobs: export processes at once (0: one per core)
  SdlOptions sdl;
  TerminalOptions terminal;
  pc::Config machine;
  bool help = false, version = false;
};

// Which programs an option applies to (ProgramInfo::options).
enum OptionScope : unsigned { kViewerOptions = 1, kIntroOptions = 2 };
constexpr unsigned kAllOptions = kViewerOptions | kIntroOptions;

// Applies one "--name" or "--name=value" argument. False, with a one-line
// message naming the option, when it is not understood. Options outside
// `scope` are unknown. Switches that the settings file may hold also take
// =yes or =no, so the command line can undo them.
bool ParseHostOption(const std::string& arg, HostOptions& options, std::string& error,
                     unsigned scope = kAllOptions);

// The command line's words after the program's name (argv[1..argc-1]):
// host options up to a "--", long ("--name[=value]") and the one-letter
// forms the table gives (-h, -V, -j N or -jN); every other word is the
// program's, into options.machine.args. `before_dashes` is how many of those
// came before "--". False with the first mistake's message.
bool ParseCommandLine(int argc, char** argv, unsigned scope, HostOptions& options,
                      std::size_t& before_dashes, std::string& error);

// The settings file's text: "key = value" lines; blank lines and lines
// starting with # are skipped, a later line wins over an earlier one. Keys
// of options outside `scope` are ignored, so both programs share one file.
// Returns false with "FILE:LINE: message" for a bad line.
bool ApplySettings(const std::string& text, const std::string& file_name, unsigned scope,
                   HostOptions& options, std::string& error);

// $XDG_CONFIG_HOME/quillbeam/config (when that is an absolute path), else
// ~/.config/quillbeam/config; empty when neither variable is set.
std::filesystem::path SettingsPath();

// The lines of --help for the options in `scope`, within 80 columns.
std::string OptionsHelp(unsigned scope);

// One option as --help and the shell completions describe it.
struct OptionDoc {
  std::string name;    // "--scale"
  std::string values;  // a choice's values ("a|b"), else the value's name ("FILE"); "" for a switch
  bool choice = false;
  std::string help;
  bool repeatable = false;  // each use adds one (the help says "(repeatable")
  std::string short_name;   // "-j", or empty
};
std::vector<OptionDoc> OptionDocs(unsigned scope);

}  // namespace frontend
