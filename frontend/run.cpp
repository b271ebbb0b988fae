#include "frontend/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/base/stop_signals.h"
#include "frontend/capture/opl_log_file.h"
#include "frontend/capture/recorder.h"
#include "frontend/capture/wav_file.h"
#include "frontend/cli/exit_codes.h"
#include "frontend/cli/options.h"
#include "frontend/cli/small_file.h"
#include "frontend/cli/start_path.h"
#include "frontend/cli/version.h"
#include "frontend/headless/picture_export.h"
#include "frontend/headless/script_runner.h"
#include "frontend/hosts.h"
#include "frontend/terminal/terminal.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace frontend {
namespace {

void PrintHelp(const ProgramInfo& info) {
  std::printf("Usage: %s [HOST-OPTIONS]%s%s%s\n%s\n\n%sHost options:\n%s", info.name,
              info.takes_path ? " [PATH]" : "", *info.usage_args ? " [--] " : "", info.usage_args,
              info.summary,
              info.takes_path
                  ? "PATH, a host folder or archive, is the current directory at start (on C:\n"
                    "or the --drive that holds it); a file is opened there as by Enter. Without\n"
                    "it the working directory is current.\n\n"
                  : "",
              OptionsHelp(info.options).c_str());
  std::printf(
      "\nSettings: $XDG_CONFIG_HOME/quillbeam/config, key = value (the options without\n"
      "dashes); the command line wins.\n"
      "Script commands: wait MS, key NAME, type TEXT, screenshot FILE.png,\n"
      "dump-text FILE, dump-vram FILE, dump-state FILE, wait-exit MS (virtual ms).\n"
      "\nThe full manual: man %s\n",
      info.name);
}

// The settings file, when there is one; false with a message for a bad one
// (one that is not a regular file, a link loop, one too large).
bool ReadSettings(const ProgramInfo& info, HostOptions& o, std::string& error) {
  std::filesystem::path path = SettingsPath();
  if (path.empty()) return true;
  std::string text, reason;
  bool missing = false;
  if (!ReadSmallFile(path.string(), text, reason, &missing)) {
    if (missing) return true;
    error = path.string() + ": cannot read: " + reason;
    return false;
  }
  return ApplySettings(text, path.string(), info.options, o, error);
}

std::filesystem::path OwnExecutable(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return p;
  return std::filesystem::absolute(argv0, ec);
}

int Fail(const ProgramInfo& info, int status, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", info.name, message.c_str());
  return status;
}

// What the machine shows and plays also goes to the output files asked for.
class OutputTap : public pc::Host {
 public:
  OutputTap(pc::Host& inner, WavWriter* wav, Recorder* recorder)
      : inner_(inner), wav_(wav), recorder_(recorder) {}
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override {
    return inner_.Limit(now, deadline);
  }
  void Sync(pc::Micros now) override { inner_.Sync(now); }
  void OnFrame(const pc::video::Frame& f) override {
    if (recorder_) recorder_->Frame(f);
    inner_.OnFrame(f);
  }
  bool HearsAudio() const override { return wav_ || recorder_ || inner_.HearsAudio(); }
  void OnAudio(const std::int16_t* s, std::size_t n) override {
    inner_.OnAudio(s, n);
    if (wav_) wav_->Append(s, n);
    if (recorder_) recorder_->Audio(s, n);
  }

 private:
  pc::Host& inner_;
  WavWriter* wav_;
  Recorder* recorder_;
};

// -h and -V are --help and --version, as users type them.
bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") return false;
    if (a == "-h" || a == "-V" || a == "--help" || a == "--version") return true;
  }
  return false;
}

// The script: a regular file, or standard input for "-".
bool ReadScript(const std::string& name, std::string& text, std::string& reason) {
  return name == "-" ? ReadSmallStream(STDIN_FILENO, text, reason)
                     : ReadSmallFile(name, text, reason);
}

// Refuses outputs that name an input (the start path, a file of the start
// folder, the script) or each other; the reason when one does.
std::string CheckOutputs(const HostOptions& o, const std::vector<ScriptLine>& lines) {
  const pc::Config& c = o.machine;
  OutputGuard guard;
  const std::filesystem::path start = c.start_path.empty() ? c.host_cwd : c.start_path;
  std::error_code ec;
  guard.AddInput(start.string());
  guard.AddInputFolder(
      (std::filesystem::is_directory(start, ec) ? start : start.parent_path()).string());
  if (!o.script.empty() && o.script != "-") guard.AddInput(o.script);
  const std::pair<const std::string&, const char*> outputs[] = {
      {o.audio_out, "--audio-out="}, {o.opl_log, "--opl-log="}, {o.record.path, "--record="}};
  for (const auto& [path, option] : outputs)
    if (!path.empty())
      if (std::string why = guard.Claim(path, option + path); !why.empty()) return why;
  for (const ScriptLine& l : lines) {
    if (l.command != "screenshot" && !l.command.starts_with("dump-")) continue;
    const std::string what =
        "script line " + std::to_string(l.number) + " (" + l.command + ") " + l.arg;
    if (std::string why = guard.Claim(l.arg, what, true); !why.empty()) return why;
  }
  return {};
}

// A path dropped on the window: the machine starts over there, as
// `NAME PATH` would start. One that names no place it can start at is named
// in one line, and the machine starts over where it was.
void StartOver(const std::string& dropped, const ProgramInfo& info, pc::Config& c,
               pc::Machine& machine) {
  const StartPath start = ClassifyStart(dropped, "");
  if (start.kind != StartPath::Kind::kPath) {
    std::fprintf(stderr, "%s: %s names no folder or file\n", info.name, dropped.c_str());
    machine.Reset(c);
    return;
  }
  pc::Config next = c;
  next.start_path = start.path;
  machine.Reset(next);
  if (machine.StartPathProblem().empty()) {
    c = next;
    return;
  }
  std::fprintf(stderr, "%s: %s %s\n", info.name, dropped.c_str(),
               machine.StartPathProblem().c_str());
  machine.Reset(c);
}

}  // namespace

int Main(int argc, char** argv, ProgramMain program, const ProgramInfo& info) {
  HostOptions o;
  pc::Config& c = o.machine;
  // The settings file first, so the command line wins.
  // A bad settings line does not stand in the way of --help or --version.
  std::string settings_error;
  if (!ReadSettings(info, o, settings_error) && !AsksForHelpOrVersion(argc, argv))
    return Fail(info, kExitConfig, settings_error);
  bool rest_is_program = false;
  std::size_t before_dashes = 0;  // program arguments before "--": PATH is among them
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!rest_is_program && a == "--") {
      rest_is_program = true;
    } else if (!rest_is_program && (a == "-h" || a == "-V")) {
      ParseHostOption(a == "-h" ? "--help" : "--version", o, info.options);
    } else if (!rest_is_program && info.exporter && a.starts_with("-j")) {
      // -j N and -jN are --jobs=N.
      std::string n = a.substr(2);
      if (n.empty() && i + 1 < argc) n = argv[++i];
      std::string err = ParseHostOption("--jobs=" + n, o, info.options);
      if (!err.empty()) return Fail(info, kExitUsage, err + " (see --help)");
    } else if (!rest_is_program && a.starts_with("--")) {
      std::string err = ParseHostOption(a, o, info.options);
      if (!err.empty()) return Fail(info, kExitUsage, err + " (see --help)");
    } else {
      c.args.push_back(a);
      if (!rest_is_program) before_dashes = c.args.size();
    }
  }
  if (o.help) {
    PrintHelp(info);
    return 0;
  }
  if (o.version) {
    std::fputs(VersionText(info.name, FrontendLibraries()).c_str(), stdout);
    return 0;
  }
  if (!o.export_to.empty()) {
    c.program_path = OwnExecutable(argv[0]);
    return RunExport(o, c.args, info);
  }
  // PATH: the first program argument that is not one of the program's
  // switches, wherever they stand. One that names nothing is an error: a
  // mistyped pack name must not start somewhere else as if it were right.
  std::string start_arg;
  for (std::size_t i = 0; info.takes_path && i < before_dashes; ++i) {
    const StartPath start = ClassifyStart(c.args[i], info.switches);
    if (start.kind == StartPath::Kind::kNone) continue;
    if (start.kind == StartPath::Kind::kMissing)
      return Fail(
          info, kExitNoInput,
          c.args[i] + ": " + (start.reason.empty() ? "no such file or folder" : start.reason));
    start_arg = c.args[i];
    c.start_path = start.path;
    c.args.erase(c.args.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  std::error_code ec;
  for (const auto& dir : c.font_path)
    if (!std::filesystem::is_directory(dir, ec))
      std::fprintf(stderr, "%s: warning: --font-path=%s names no folder\n", info.name,
                   dir.string().c_str());
  c.host_cwd = std::filesystem::current_path(ec);
  c.program_path = OwnExecutable(argv[0]);
  if (!c.drives[2]) c.drives[2] = std::filesystem::path("/");

  std::string frontend = o.script.empty() ? o.frontend : "headless";
  if (frontend == "headless" && o.script.empty())
    return Fail(info, kExitUsage, "the headless frontend needs --script=FILE");
  if (frontend == "auto") {
    if (WindowAvailable())
      frontend = "sdl";
    else if (TerminalAvailable())
      frontend = "terminal";
    else
      return Fail(info, kExitUnavailable,
                  "no display, and " + NotATerminal() +
                      "; use --frontend=sdl with a display, or --script=FILE to run headless");
  }

  std::vector<ScriptLine> lines;
  if (frontend == "headless") {
    std::string text, error;
    std::string reason;
    if (!ReadScript(o.script, text, reason))
      return Fail(info, kExitNoInput, "cannot read script " + o.script + ": " + reason);
    if (!ParseScript(text, lines, error)) return Fail(info, kExitDataErr, error);
  }

  // The devices write to the log the frontend opens (a log not yet open
  // takes nothing).
  OplLogFile opl_log;
  if (!o.opl_log.empty()) c.opl_log = &opl_log;

  pc::Machine machine(c);
  if (!machine.StartPathProblem().empty())
    return Fail(info, kExitUsage, start_arg + " " + machine.StartPathProblem());
  if (std::string why = CheckOutputs(o, lines); !why.empty()) return Fail(info, kExitUsage, why);

  // A signal from here on ends the run through the host, which finishes the
  // outputs (the terminal catches them its own way).
  CatchStopSignals();
  std::unique_ptr<Frontend> host;
  if (frontend == "headless") {
    host = std::make_unique<HeadlessHost>(std::move(lines), machine, info.name);
  } else {
    o.sdl.title = o.terminal.name = info.name;
    o.sdl.title_names_place = info.takes_path;
    // A drop starts the machine over, its clock from 0: not while recording.
    o.sdl.drops =
        info.takes_path && o.audio_out.empty() && o.opl_log.empty() && o.record.path.empty();
    std::string error;
    host = frontend == "terminal" ? CreateTerminal(o.terminal, machine, error)
                                  : CreateWindowHost(o.sdl, machine, error);
    if (!host) return Fail(info, kExitUnavailable, error + " (use --script=FILE to run headless)");
  }

  // Outputs are created only now that every input has been accepted (the
  // script, the start path, a display): a run that cannot start leaves an
  // earlier recording as it was. A window or terminal is given back before
  // the message.
  auto fail_output = [&](int status, const std::string& message) {
    host.reset();
    return Fail(info, status, message);
  };
  OutputError out_error;
  WavWriter wav;
  if (!o.audio_out.empty() && !wav.Open(o.audio_out, out_error))
    return fail_output(out_error.status, out_error.Message(o.audio_out));
  if (!o.opl_log.empty() && !opl_log.Open(o.opl_log, out_error))
    return fail_output(out_error.status, out_error.Message("the OPL log " + o.opl_log));
  std::unique_ptr<Recorder> recorder;
  OutputFile record_file;
  if (!o.record.path.empty()) {
    std::string error;
    int fail_status = 0;
    o.record.wait_for_encoder = frontend == "headless";
    if (!record_file.Create(o.record.path, out_error))
      return fail_output(out_error.status, out_error.Message(o.record.path));
    record_file.CloseStream();  // the encoder's library opens it itself
    o.record.file = record_file.write_path();
    recorder = OpenRecorder(o.record, error, fail_status);
    if (!recorder) return fail_output(fail_status, error);
  }
  OutputTap tee(*host, wav.IsOpen() ? &wav : nullptr, recorder.get());
  pc::RunResult result = machine.Run(program, tee);
  for (std::string dropped; !(dropped = host->TakeDroppedPath()).empty();) {
    StartOver(dropped, info, c, machine);
    result = machine.Run(program, tee);
  }
  int status;
  try {
    status = host->Finish(result);
  } catch (const pc::HostStop& e) {
    status = e.status;
  }
  host.reset();
  // The program's own report is on its screen, which is gone now.
  if (result.run_error)
    std::fprintf(stderr, "%s: %s\n", info.name, pc::RunErrorText(result.status).c_str());
  if (!wav.Close(out_error)) return Fail(info, out_error.status, out_error.Message(o.audio_out));
  if (!opl_log.Close(out_error))
    return Fail(info, out_error.status, out_error.Message("the OPL log " + o.opl_log));
  if (recorder) {
    std::string error, warning;
    const bool written = recorder->Close(error, warning);
    if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", info.name, warning.c_str());
    if (!written) return Fail(info, kExitIoErr, error);
    if (!record_file.Commit(out_error))
      return Fail(info, out_error.status, out_error.Message(o.record.path));
  }
  // A signal that came while the program was ending still ends with its status.
  if (StopSignal() && status < 128) status = 128 + StopSignal();
  return status;
}

}  // namespace frontend
