// Helpers for end-to-end tests: run an executable headless with a script in
// a scratch folder and read back its dumps.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
  double seconds = 0;     // real time the run took
  long peak_rss_kib = 0;  // the process's largest resident set
};

// How a hostile host treats a run.
struct Conditions {
  bool unprivileged = false;  // see Run
  // RLIMIT_FSIZE: a write past it fails as on a full disk (EFBIG; SIGXFSZ
  // is ignored). 0: no limit.
  std::uint64_t file_size_limit = 0;
  // Sent to the process `signal_after_ms` real milliseconds after it
  // started, or once `signal_when` holds (asked every 10 ms).
  int signal = 0, signal_after_ms = 0;
  std::function<bool()> signal_when = nullptr;
  // Done to the host while the run goes on, `meanwhile_after_ms` after it started.
  std::function<void()> meanwhile = nullptr;
  int meanwhile_after_ms = 0;
  // XDG_CONFIG_HOME for the run; empty: a folder with no settings.
  fs::path config_home;
  bool no_script = false;  // no --script argument at all
  // The run's peak resident set is asserted (see RssBoundKib): under
  // AddressSanitizer it gets a quarantine of kQuarantineMib only.
  bool measures_memory = false;
};

// AddressSanitizer keeps freed memory in a quarantine (256 MiB unless told)
// and gives every allocation redzones and shadow, so a resident set means
// less there. A measured run's quarantine is kept small, and its bound is a
// plain build's doubled plus that quarantine.
inline constexpr long kQuarantineMib = 16;
// The largest peak resident set, in KiB, of a run that needs at most `mib`
// MiB in a plain build.
long RssBoundKib(long mib);

// A fresh temporary folder, removed with the object.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file (creating folders); returns its path.
  fs::path Write(const std::string& name, const std::string& bytes) const;

 private:
  fs::path path_;
};

// Runs `exe` with `args` plus --script=<file with script_text>, in `cwd`.
// With `unprivileged`, a run as root drops to the user nobody first, so that
// file permissions hold (the script's folder is opened up for it).
Result Run(const std::string& exe, const std::vector<std::string>& args,
           const std::string& script_text, const fs::path& cwd, bool unprivileged = false);
Result Run(const std::string& exe, const std::vector<std::string>& args,
           const std::string& script_text, const fs::path& cwd, const Conditions& conditions);
Result RunQuillbeam(const std::vector<std::string>& args, const std::string& script_text,
                    const fs::path& cwd);

std::string ReadFile(const fs::path& path);
// The interleaved 16-bit samples of a WAV file's data chunk.
std::vector<std::int16_t> WavSamples(const std::string& wav);

// An RGB picture (3 bytes a pixel), as read from a PNG screenshot.
struct Rgb {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> pixels;
  const unsigned char* At(unsigned x, unsigned y) const { return &pixels[3 * (y * width + x)]; }
};
// Empty when the file is not a readable PNG.
Rgb ReadPng(const fs::path& path);

// A parsed JSON value (enough for dump-state).
struct Json {
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
               std::map<std::string, Json>>
      v;
  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t i) const;
  double num() const;
  int integer() const { return static_cast<int>(num()); }
  bool boolean() const;
  const std::string& str() const;
  std::size_t size() const;
  bool is_null() const { return std::holds_alternative<std::nullptr_t>(v); }
};
Json ParseJson(const std::string& text);

// One text cell of a dump-text file (row and column from 1).
struct Cell {
  unsigned char ch, attr;
};
Cell CellAt(const std::string& text_dump, int row, int col);
// Characters of a row segment as a string.
std::string TextAt(const std::string& text_dump, int row, int col, int length);

// A headless script built command by command, with named dumps in a scratch
// folder of its own: Text("list") adds `dump-text DIR/list.bin`, which
// text("list") reads back after the run; State, Vram and Screenshot work
// the same way (.json, .vram, .png). The folder is made for the first dump;
// copies share it.
class Session {
 public:
  Session& Wait(int ms) { return Line("wait " + std::to_string(ms)); }
  Session& WaitExit(int ms) { return Line("wait-exit " + std::to_string(ms)); }
  Session& Key(const std::string& name, int times = 1);
  // Keys with a pause after each, so every one is handled before the next.
  Session& Keys(const std::string& name, int times = 1, int pause_ms = 60);
  Session& Type(const std::string& text) { return Line("type " + text); }
  Session& Text(const std::string& name) { return Line("dump-text " + Path(name, ".bin")); }
  Session& State(const std::string& name) { return Line("dump-state " + Path(name, ".json")); }
  Session& Vram(const std::string& name) { return Line("dump-vram " + Path(name, ".vram")); }
  Session& Screenshot(const std::string& name) { return Line("screenshot " + Path(name, ".png")); }
  // The browser once it has started (the scans and the fade-in), with its
  // last entry, a pack's only file, opened.
  Session& OpenLastEntry() { return Wait(2500).Key("End").Wait(300).Key("Enter"); }
  // Any other line as it is: a file of the test's own, a faulty command.
  Session& Line(const std::string& line) {
    script_ += line + "\n";
    return *this;
  }

  const std::string& script() const { return script_; }
  // Where a dump of that name and kind (".bin", ".json", ".vram", ".png") goes.
  fs::path Dump(const std::string& name, const std::string& suffix) const;
  std::string text(const std::string& name) const { return ReadFile(Dump(name, ".bin")); }
  Json state(const std::string& name) const { return ParseJson(ReadFile(Dump(name, ".json"))); }
  std::string vram(const std::string& name) const { return ReadFile(Dump(name, ".vram")); }
  Rgb png(const std::string& name) const { return ReadPng(Dump(name, ".png")); }

  // The script in `cwd`: quillbeam's, or any program's under `conditions`.
  Result Run(const std::vector<std::string>& args, const fs::path& cwd) const;
  Result Run(const std::string& exe, const std::vector<std::string>& args, const fs::path& cwd,
             const Conditions& conditions = {}) const;

 private:
  std::string Path(const std::string& name, const std::string& suffix) const {
    return Dump(name, suffix).string();
  }
  struct Folder {
    std::unique_ptr<Scratch> scratch;
  };
  std::shared_ptr<Folder> out_ = std::make_shared<Folder>();
  std::string script_;
};

}  // namespace e2e
