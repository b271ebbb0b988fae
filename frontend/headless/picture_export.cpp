#include "frontend/headless/picture_export.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "frontend/base/stop_signals.h"
#include "frontend/capture/png_file.h"
#include "frontend/cli/exit_codes.h"
#include "frontend/run.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenScanLines = 400, kLineBytes = 160;
// A viewer that has not finished its picture by then never will.
constexpr pc::Micros kPictureTimeLimit = 600'000'000;

struct Failure {
  int status;
  std::string message;
  bool no_picture = false;  // the file is a tune: a batch passes over it
};

int Fail(const ProgramInfo& info, const Failure& f) {
  std::fprintf(stderr, "%s: %s\n", info.name, f.message.c_str());
  return f.status;
}

// Runs the viewer until it waits for a key in a graphics mode with every
// file closed; the first frame after that is its finished picture.
class PictureHost : public pc::Host {
 public:
  explicit PictureHost(pc::Machine& machine) : machine_(machine) {}
  void Sync(pc::Micros now) override {
    if (StopSignal()) throw pc::HostStop{128 + StopSignal()};
    if (done_) throw pc::HostStop{0};
    if (now > kPictureTimeLimit) throw pc::HostStop{kExitSoftware};
    if (!armed_ && machine_.AwaitingKey() && machine_.OpenFiles() == 0 &&
        machine_.LatestFrame().mode != pc::video::kModeText)
      armed_ = true;
  }
  void OnFrame(const pc::video::Frame& frame) override {
    if (armed_ && !done_) {
      picture_ = frame;
      done_ = true;
    }
  }
  bool done() const { return done_; }
  const pc::video::Frame& picture() const { return picture_; }

 private:
  pc::Machine& machine_;
  bool armed_ = false, done_ = false;
  pc::video::Frame picture_;
};

bool IsFolderTarget(const std::string& out) {
  std::error_code ec;
  return out.ends_with('/') || fs::is_directory(out, ec);
}

bool EndsWithPng(const std::string& out) {
  if (out.size() < 4) return false;
  std::string ext = out.substr(out.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// The inputs of a batch, by file and by canonical name, so that each output
// is checked against all of them at once (SameFile for every pair).
class InputSet {
 public:
  explicit InputSet(const std::vector<fs::path>& files) {
    std::error_code ec;
    for (const fs::path& file : files) {
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0) ids_.insert({st.st_dev, st.st_ino});
      names_.insert(fs::weakly_canonical(file, ec));
    }
  }
  bool Holds(const fs::path& out) const {
    std::error_code ec;
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0 && ids_.count({st.st_dev, st.st_ino})) return true;
    return names_.count(fs::weakly_canonical(out, ec)) > 0;
  }

 private:
  std::set<std::pair<dev_t, ino_t>> ids_;
  std::set<fs::path> names_;
};

// Whether a PNG can be made at `out`: an existing folder to hold it and no
// folder in its place. Nothing is created.
bool Writable(const fs::path& out) {
  std::error_code ec;
  if (fs::is_directory(out, ec)) return false;
  fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0 &&
         (!fs::exists(out, ec) || ::access(out.c_str(), W_OK) == 0);
}

bool Readable(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0;
}

// Checks one file and its PNG before anything runs.
std::optional<Failure> CheckPair(const fs::path& file, const fs::path& out) {
  if (!Readable(file)) return Failure{kExitNoInput, "cannot read " + file.string()};
  if (SameFile(file, out))
    return Failure{kExitUsage, out.string() + " is an input; it is never overwritten"};
  if (!Writable(out)) return Failure{kExitCantCreat, "cannot write " + out.string()};
  return std::nullopt;
}

// The picture of one file, as its viewer shows it.
std::optional<Failure> Render(const HostOptions& o, const Exporter& ex, const fs::path& file,
                              pc::video::Image& image) {
  pc::Config c = o.machine;
  std::error_code ec;
  const fs::path dir = fs::canonical(file.parent_path().empty() ? "." : file.parent_path(), ec);
  c.drives[2] = dir;
  c.host_cwd = dir;
  c.args = {(dir / file.filename()).string()};
  pc::Machine machine(c);
  PictureHost host(machine);
  const pc::RunResult result = machine.Run(ex.program, host);
  switch (ex.kind()) {
    case ExportKind::kNotListed:
      return Failure{kExitNoInput, "cannot read " + file.string() + " as the viewer lists files"};
    case ExportKind::kTune:
      return Failure{kExitUsage, file.string() + ": a tune has no picture to export", true};
    case ExportKind::kText:
      if (!result.exited || result.status != 0) break;
      image = RenderTextLines(machine.LatestFrame(), ex.text(), ex.text_columns());
      return std::nullopt;
    case ExportKind::kWholePicture:
      if (!result.exited || result.status != 0 || !ex.picture) break;
      image = ex.picture();
      return std::nullopt;
    case ExportKind::kPicture:
      if (!host.done()) break;
      pc::video::RenderFrame(host.picture(), image);
      return std::nullopt;
  }
  return Failure{kExitDataErr, file.string() + ": the viewer showed no picture (status " +
                                   std::to_string(result.status) + ")"};
}

// In a batch, a file without a picture (a tune) is skipped with one line
// and counts as done.
int ExportOne(const HostOptions& o, const ProgramInfo& info, const fs::path& file,
              const fs::path& out, bool batch = false) {
  if (auto f = CheckPair(file, out)) return Fail(info, *f);
  pc::video::Image image;
  const auto failure = Render(o, *info.exporter, file, image);
  // A signal ends the export before its picture is written, never during.
  if (StopSignal()) return 128 + StopSignal();
  if (failure) {
    if (!batch || !failure->no_picture) return Fail(info, *failure);
    std::fprintf(stderr, "%s: %s: a tune has no picture; skipped\n", info.name,
                 file.string().c_str());
    return 0;
  }
  OutputError error;
  if (!WritePng(out.string(), image, error))
    return Fail(info, {error.status, error.Message(out.string())});
  return 0;
}

// "exported N of M" on a terminal, rewritten in place.
class Progress {
 public:
  Progress(const ProgramInfo& info, std::size_t total)
      : name_(info.name), total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  ~Progress() {
    if (shown_ && done_) std::fputc('\n', stderr);
  }
  void Done(std::size_t n) {
    done_ += n;
    if (shown_) std::fprintf(stderr, "\r%s: exported %zu of %zu", name_, done_, total_);
  }

 private:
  const char* name_;
  std::size_t total_, done_ = 0;
  bool shown_;
};

// `jobs` forked workers take the files in turn from a shared counter (the
// next free file, so a long one holds up only its worker), each exporting
// one after another in its own machine, and tell the parent of each file
// done through a pipe. The first failure's status is the batch's.
int ExportInWorkers(const HostOptions& o, const ProgramInfo& info,
                    const std::vector<fs::path>& files, const std::vector<fs::path>& outs,
                    std::size_t jobs, Progress& progress) {
  void* shared = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  int done_pipe[2];
  if (shared == MAP_FAILED || ::pipe(done_pipe) != 0)
    return Fail(info, {kExitSoftware, "cannot start the export workers"});
  auto* next = new (shared) std::atomic<std::size_t>(0);
  std::fflush(nullptr);
  std::vector<pid_t> workers;
  for (std::size_t w = 0; w < jobs; ++w) {
    const pid_t pid = ::fork();
    if (pid < 0) break;
    if (pid == 0) {
      ::close(done_pipe[0]);
      CatchStopSignals(false);
      int status = 0;
      for (std::size_t i; !StopSignal() && (i = next->fetch_add(1)) < files.size();) {
        const int one = ExportOne(o, info, files[i], outs[i], true);
        if (status == 0) status = one;
        const char byte = 1;
        if (::write(done_pipe[1], &byte, 1) < 0) break;
      }
      std::fflush(nullptr);
      ::_exit(StopSignal() ? 128 + StopSignal() : status);
    }
    workers.push_back(pid);
  }
  ::close(done_pipe[1]);
  // A signal to the batch goes on to every worker, which finishes the
  // picture it writes; the batch ends with the signal's status.
  bool forwarded = false;
  for (char bytes[256];;) {
    const ssize_t n = ::read(done_pipe[0], bytes, sizeof bytes);
    if (StopSignal() && !forwarded) {
      for (const pid_t pid : workers) ::kill(pid, StopSignal());
      forwarded = true;
    }
    if (n > 0)
      progress.Done(static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  ::close(done_pipe[0]);
  if (workers.empty()) return Fail(info, {kExitSoftware, "cannot start the export workers"});
  int status = 0;
  for (const pid_t pid : workers) {
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    const int one = WIFEXITED(ws) ? WEXITSTATUS(ws) : kExitSoftware;
    if (status == 0) status = one;
  }
  ::munmap(shared, sizeof(std::atomic<std::size_t>));
  return StopSignal() ? 128 + StopSignal() : status;
}

int ExportMany(const HostOptions& o, const ProgramInfo& info, const std::vector<fs::path>& files,
               const fs::path& folder) {
  std::vector<fs::path> outs;
  std::set<fs::path> names;
  const InputSet inputs(files);
  for (const fs::path& file : files) {
    if (StopSignal()) return 128 + StopSignal();
    outs.push_back(folder / (file.filename().string() + ".png"));
    if (!names.insert(outs.back().filename()).second)
      return Fail(info,
                  {kExitUsage, "two inputs would both be exported to " + outs.back().string()});
    if (inputs.Holds(outs.back()))
      return Fail(info,
                  {kExitUsage, outs.back().string() + " is an input; it is never overwritten"});
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0)
    return Fail(info, {kExitCantCreat, "cannot write into " + folder.string()});

  const std::size_t jobs = std::min<std::size_t>(
      files.size(), o.jobs > 0 ? static_cast<std::size_t>(o.jobs)
                               : std::max(1u, std::thread::hardware_concurrency()));
  Progress progress(info, files.size());
  if (jobs <= 1) {
    int status = 0;
    for (std::size_t i = 0; i < files.size() && !StopSignal(); ++i) {
      const int one = ExportOne(o, info, files[i], outs[i], true);
      if (status == 0) status = one;
      progress.Done(1);
    }
    return StopSignal() ? 128 + StopSignal() : status;
  }
  return ExportInWorkers(o, info, files, outs, jobs, progress);
}

}  // namespace

pc::video::Image RenderTextLines(const pc::video::Frame& look, std::span<const std::uint8_t> lines,
                                 int columns) {
  constexpr int kScreenColumns = 80;
  const std::size_t line_bytes = static_cast<std::size_t>(columns) * 2;
  const int count = static_cast<int>(lines.size() / line_bytes);
  const int dots = pc::video::EightDotText(look) ? 8 : 9;
  // The character height the file is shown with, and the whole lines a frame holds.
  const int cell_height = (look.crtc.max_scan_line & 0x1F) + 1;
  const int frame_lines = kScreenScanLines / cell_height;
  pc::video::Image out{columns * dots, count * cell_height, {}};
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  pc::video::Frame f = look;
  f.crtc.start_address = 0;
  f.crtc.preset_row_scan = 0;
  f.crtc.offset = kScreenColumns / 2;
  f.attribute_pel_panning = dots == 8 ? 0 : 8;  // no shift
  f.blink_phase = true;
  pc::video::Image screen;
  const std::size_t out_row = static_cast<std::size_t>(out.width) * 3;
  for (int first = 0; first < count; first += frame_lines) {
    const int n = std::min(frame_lines, count - first);
    for (int left = 0; left < columns; left += kScreenColumns) {
      const int w = std::min(kScreenColumns, columns - left);
      std::fill(f.memory.begin(), f.memory.end(), 0);
      for (int l = 0; l < n; ++l)
        std::copy_n(lines.begin() + static_cast<std::ptrdiff_t>((first + l) * line_bytes +
                                                                static_cast<std::size_t>(left) * 2),
                    w * 2, f.memory.begin() + l * kLineBytes);
      pc::video::RenderFrame(f, screen);
      const std::size_t screen_row = static_cast<std::size_t>(screen.width) * 3;
      for (int y = 0; y < n * cell_height; ++y)
        std::copy_n(screen.rgb.begin() + static_cast<std::ptrdiff_t>(y * screen_row), w * dots * 3,
                    out.rgb.begin() + static_cast<std::ptrdiff_t>(
                                          (first * cell_height + y) * out_row + left * dots * 3));
    }
  }
  return out;
}

int RunExport(const HostOptions& o, const std::vector<std::string>& args, const ProgramInfo& info) {
  if (!info.exporter) return Fail(info, {kExitUsage, "--export is not offered by this program"});
  std::vector<fs::path> files(args.begin(), args.end());
  if (files.empty()) return Fail(info, {kExitUsage, "--export needs a FILE to export"});
  const bool folder = IsFolderTarget(o.export_to);
  if (!folder && !EndsWithPng(o.export_to))
    return Fail(info, {kExitUsage,
                       "--export=" + o.export_to + ": give a .png file, or a folder ending in /"});
  if (!folder && files.size() > 1)
    return Fail(info, {kExitUsage, "several files are exported into a folder: --export=DIR/"});
  CatchStopSignals();
  if (!folder) return ExportOne(o, info, files[0], o.export_to);
  for (const fs::path& file : files)
    if (!Readable(file)) return Fail(info, {kExitNoInput, "cannot read " + file.string()});
  return ExportMany(o, info, files, o.export_to);
}

}  // namespace frontend
