#include "frontend/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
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

// A run that cannot go on: its exit status and the one line that says why.
struct Failure {
  int status = 0;
  std::string message;
};

int Fail(const ProgramInfo& info, const Failure& f) {
  std::fprintf(stderr, "%s: %s\n", info.name, f.message.c_str());
  return f.status;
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

// The settings file, then the command line, which wins. A bad settings
// line does not stand in the way of --help or --version.
std::optional<Failure> ParseArguments(int argc, char** argv, const ProgramInfo& info,
                                      HostOptions& o, std::size_t& before_dashes) {
  std::string settings_error;
  if (!ReadSettings(info, o, settings_error) && !AsksForHelpOrVersion(argc, argv))
    return Failure{kExitConfig, settings_error};
  if (std::string error; !ParseCommandLine(argc, argv, info.options, o, before_dashes, error))
    return Failure{kExitUsage, error + " (see --help)"};
  return std::nullopt;
}

// PATH: the first program argument before "--" that is not one of the
// program's switches, wherever they stand; it leaves the program's
// arguments for the start path, and `start_arg` keeps it as typed. One that
// names nothing is an error: a mistyped pack name must not start somewhere
// else as if it were right.
std::optional<Failure> TakeStartPath(const ProgramInfo& info, std::size_t before_dashes,
                                     pc::Config& c, std::string& start_arg) {
  for (std::size_t i = 0; info.takes_path && i < before_dashes; ++i) {
    const StartPath start = ClassifyStart(c.args[i], info.switches);
    if (start.kind == StartPath::Kind::kNone) continue;
    if (start.kind == StartPath::Kind::kMissing)
      return Failure{
          kExitNoInput,
          c.args[i] + ": " + (start.reason.empty() ? "no such file or folder" : start.reason)};
    start_arg = c.args[i];
    c.start_path = start.path;
    c.args.erase(c.args.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  return std::nullopt;
}

// What the machine takes from the host it runs on: the working directory,
// the program's own file, C: as / unless mapped; a font folder that is none
// is named.
void CompleteConfig(const ProgramInfo& info, const char* argv0, pc::Config& c) {
  std::error_code ec;
  for (const auto& dir : c.font_path)
    if (!std::filesystem::is_directory(dir, ec))
      std::fprintf(stderr, "%s: warning: --font-path=%s names no folder\n", info.name,
                   dir.string().c_str());
  c.host_cwd = std::filesystem::current_path(ec);
  c.program_path = OwnExecutable(argv0);
  if (!c.drives[2]) c.drives[2] = std::filesystem::path("/");
}

// --script makes a run headless; auto is a window where there is a
// display, else the terminal.
std::optional<Failure> ChooseFrontend(const HostOptions& o, FrontendChoice& kind) {
  kind = o.script.empty() ? o.frontend : FrontendChoice::kHeadless;
  if (kind == FrontendChoice::kHeadless && o.script.empty())
    return Failure{kExitUsage, "the headless frontend needs --script=FILE"};
  if (kind != FrontendChoice::kAuto) return std::nullopt;
  if (WindowAvailable()) {
    kind = FrontendChoice::kWindow;
  } else if (TerminalAvailable()) {
    kind = FrontendChoice::kTerminal;
  } else {
    return Failure{kExitUnavailable,
                   "no display, and " + NotATerminal() +
                       "; use --frontend=sdl with a display, or --script=FILE to run headless"};
  }
  return std::nullopt;
}

// The headless run's script: a regular file, or standard input for "-".
std::optional<Failure> LoadScript(const std::string& name, std::vector<ScriptLine>& lines) {
  std::string text, reason, error;
  const bool read =
      name == "-" ? ReadSmallStream(STDIN_FILENO, text, reason) : ReadSmallFile(name, text, reason);
  if (!read) return Failure{kExitNoInput, "cannot read script " + name + ": " + reason};
  if (!ParseScript(text, lines, error)) return Failure{kExitDataErr, error};
  return std::nullopt;
}

// The frontend `kind` on `machine`; null with the failure when there is no
// window or terminal to be had.
std::unique_ptr<Frontend> CreateHost(FrontendChoice kind, const ProgramInfo& info, HostOptions& o,
                                     std::vector<ScriptLine> lines, pc::Machine& machine,
                                     Failure& failure) {
  if (kind == FrontendChoice::kHeadless)
    return std::make_unique<HeadlessHost>(std::move(lines), machine, info.name);
  o.sdl.title = o.terminal.name = info.name;
  o.sdl.title_names_place = info.takes_path;
  // A drop starts the machine over, its clock from 0: not while recording.
  o.sdl.drops =
      info.takes_path && o.audio_out.empty() && o.opl_log.empty() && o.record.path.empty();
  std::string error;
  std::unique_ptr<Frontend> host = kind == FrontendChoice::kTerminal
                                       ? CreateTerminal(o.terminal, machine, error)
                                       : CreateWindowHost(o.sdl, machine, error);
  if (!host) failure = {kExitUnavailable, error + " (use --script=FILE to run headless)"};
  return host;
}

// The files a run writes besides what it shows: the sound as WAV, the OPL
// log, the recording. They are created only once every input has been
// accepted (the script, the start path, a display): a run that cannot
// start leaves an earlier recording as it was.
class Outputs {
 public:
  // The devices write to the log opened here (a log not yet open takes
  // nothing), so it is handed to the machine's configuration first.
  explicit Outputs(HostOptions& o) : o_(o) {
    if (!o.opl_log.empty()) o.machine.opl_log = &opl_log_;
  }

  // `headless`: the recording waits for its encoder, so no frame is lost.
  std::optional<Failure> Open(bool headless) {
    OutputError out;
    if (!o_.audio_out.empty() && !wav_.Open(o_.audio_out, out))
      return Failure{out.status, out.Message(o_.audio_out)};
    if (!o_.opl_log.empty() && !opl_log_.Open(o_.opl_log, out))
      return Failure{out.status, out.Message("the OPL log " + o_.opl_log)};
    if (o_.record.path.empty()) return std::nullopt;
    o_.record.wait_for_encoder = headless;
    if (!record_file_.Create(o_.record.path, out))
      return Failure{out.status, out.Message(o_.record.path)};
    record_file_.CloseStream();  // the encoder's library opens it itself
    o_.record.file = record_file_.write_path();
    Failure failure;
    recorder_ = OpenRecorder(o_.record, failure.message, failure.status);
    if (!recorder_) return failure;
    return std::nullopt;
  }

  // What the machine shows and plays, for `host` and these files.
  OutputTap Tap(pc::Host& host) {
    return OutputTap(host, wav_.IsOpen() ? &wav_ : nullptr, recorder_.get());
  }

  // Completes each file and puts it in place; the first that fails. A
  // warning of the recorder starts with `name`.
  std::optional<Failure> Close(const char* name) {
    OutputError out;
    if (!wav_.Close(out)) return Failure{out.status, out.Message(o_.audio_out)};
    if (!opl_log_.Close(out)) return Failure{out.status, out.Message("the OPL log " + o_.opl_log)};
    if (!recorder_) return std::nullopt;
    std::string error, warning;
    const bool written = recorder_->Close(error, warning);
    if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", name, warning.c_str());
    if (!written) return Failure{kExitIoErr, error};
    if (!record_file_.Commit(out)) return Failure{out.status, out.Message(o_.record.path)};
    return std::nullopt;
  }

 private:
  HostOptions& o_;
  OplLogFile opl_log_;
  WavWriter wav_;
  OutputFile record_file_;
  std::unique_ptr<Recorder> recorder_;  // stopped before its file would be discarded
};

// Runs the program, and again after each path dropped on the window, then
// lets the host have the last word: the exit status.
int RunProgram(ProgramMain program, const ProgramInfo& info, pc::Config& c, pc::Machine& machine,
               Frontend& host, Outputs& outputs, pc::RunResult& result) {
  OutputTap tap = outputs.Tap(host);
  result = machine.Run(program, tap);
  for (std::string dropped; !(dropped = host.TakeDroppedPath()).empty();) {
    StartOver(dropped, info, c, machine);
    result = machine.Run(program, tap);
  }
  try {
    return host.Finish(result);
  } catch (const pc::HostStop& e) {
    return e.status;
  }
}

}  // namespace

int Main(int argc, char** argv, ProgramMain program, const ProgramInfo& info) {
  HostOptions o;
  pc::Config& c = o.machine;
  std::size_t before_dashes = 0;
  if (auto f = ParseArguments(argc, argv, info, o, before_dashes)) return Fail(info, *f);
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
  std::string start_arg;
  if (auto f = TakeStartPath(info, before_dashes, c, start_arg)) return Fail(info, *f);
  CompleteConfig(info, argv[0], c);
  FrontendChoice kind = FrontendChoice::kAuto;
  if (auto f = ChooseFrontend(o, kind)) return Fail(info, *f);
  std::vector<ScriptLine> lines;
  if (kind == FrontendChoice::kHeadless)
    if (auto f = LoadScript(o.script, lines)) return Fail(info, *f);

  Outputs outputs(o);
  pc::Machine machine(c);
  if (!machine.StartPathProblem().empty())
    return Fail(info, {kExitUsage, start_arg + " " + machine.StartPathProblem()});
  if (std::string why = CheckOutputs(o, lines); !why.empty()) return Fail(info, {kExitUsage, why});
  // A signal from here on ends the run through the host, which finishes the
  // outputs (the terminal catches them its own way).
  CatchStopSignals();
  Failure failure;
  std::unique_ptr<Frontend> host = CreateHost(kind, info, o, std::move(lines), machine, failure);
  if (!host) return Fail(info, failure);
  // A window or terminal is given back before the message.
  if (auto f = outputs.Open(kind == FrontendChoice::kHeadless)) {
    host.reset();
    return Fail(info, *f);
  }
  pc::RunResult result;
  int status = RunProgram(program, info, c, machine, *host, outputs, result);
  host.reset();
  // The program's own report is on its screen, which is gone now.
  if (result.run_error)
    std::fprintf(stderr, "%s: %s\n", info.name, pc::RunErrorText(result.status).c_str());
  if (auto f = outputs.Close(info.name)) return Fail(info, *f);
  // A signal that came while the program was ending still ends with its status.
  if (StopSignal() && status < 128) status = 128 + StopSignal();
  return status;
}

}  // namespace frontend
