#include "e2e.h"

#include <grp.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// In the child: the options it was given, with a small quarantine.
void SmallQuarantine() {
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given ? given : "";
  if (!options.empty()) options += ':';
  options += "quarantine_size_mb=" + std::to_string(kQuarantineMib);
  setenv("ASAN_OPTIONS", options.c_str(), 1);
}

}  // namespace

long RssBoundKib(long mib) {
  return kAddressSanitizer ? (2 * mib + kQuarantineMib) * 1024 : mib * 1024;
}

Scratch::Scratch() {
  std::string tmpl = (fs::temp_directory_path() / "qb-e2e-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

Scratch::~Scratch() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path Scratch::Write(const std::string& name, const std::string& bytes) const {
  fs::path p = path_ / name;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

fs::path Session::Dump(const std::string& name, const std::string& suffix) const {
  if (!out_->scratch) out_->scratch = std::make_unique<Scratch>();
  return out_->scratch->path() / (name + suffix);
}

Session& Session::Key(const std::string& name, int times) {
  for (int i = 0; i < times; ++i) Line("key " + name);
  return *this;
}

Session& Session::Keys(const std::string& name, int times, int pause_ms) {
  for (int i = 0; i < times; ++i) Key(name).Wait(pause_ms);
  return *this;
}

Result Session::Run(const std::vector<std::string>& args, const fs::path& cwd) const {
  return RunQuillbeam(args, script_, cwd);
}

Result Session::Run(const std::string& exe, const std::vector<std::string>& args,
                    const fs::path& cwd, const Conditions& conditions) const {
  return e2e::Run(exe, args, script_, cwd, conditions);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Rgb ReadPng(const fs::path& path) {
  Rgb out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
  out.width = image.width;
  out.height = image.height;
  return out;
}

std::vector<std::int16_t> WavSamples(const std::string& wav) {
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    std::uint32_t size;
    std::memcpy(&size, wav.data() + at + 4, 4);
    size = static_cast<std::uint32_t>(std::min<std::size_t>(size, wav.size() - at - 8));
    if (wav.compare(at, 4, "data") == 0) {
      std::vector<std::int16_t> s(size / 2);
      std::memcpy(s.data(), wav.data() + at + 8, s.size() * 2);
      return s;
    }
    at += 8 + size;
  }
  return {};
}

Result Run(const std::string& exe, const std::vector<std::string>& args,
           const std::string& script_text, const fs::path& cwd, bool unprivileged) {
  Conditions c;
  c.unprivileged = unprivileged;
  return Run(exe, args, script_text, cwd, c);
}

Result Run(const std::string& exe, const std::vector<std::string>& args,
           const std::string& script_text, const fs::path& cwd, const Conditions& c) {
  Scratch io;
  fs::path script = io.Write("script.txt", script_text), out = io / "out.txt", err = io / "err.txt";
  const bool drop = c.unprivileged && geteuid() == 0;
  if (drop) fs::permissions(io.path(), fs::perms::all);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // No user settings unless the case brings its own.
    setenv("XDG_CONFIG_HOME", c.config_home.empty() ? io.path().c_str() : c.config_home.c_str(), 1);
    if (kAddressSanitizer && c.measures_memory) SmallQuarantine();
    if (!std::freopen(out.c_str(), "w", stdout)) _exit(127);
    if (!std::freopen(err.c_str(), "w", stderr)) _exit(127);
    constexpr gid_t kNobody = 65534;
    if (drop && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(126);
    if (c.file_size_limit) {
      signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails instead
      const rlimit limit{c.file_size_limit, c.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    std::vector<std::string> all{exe};
    if (!c.no_script) all.push_back("--script=" + script.string());
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  rusage usage{};
  pid_t ended = 0;
  if (c.meanwhile) {
    const auto at = start + std::chrono::milliseconds(c.meanwhile_after_ms);
    while ((ended = wait4(pid, &st, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < at)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    c.meanwhile();
  }
  if (c.signal && ended == 0) {
    const auto at = start + std::chrono::milliseconds(c.signal_after_ms);
    while ((ended = wait4(pid, &st, WNOHANG, &usage)) == 0 &&
           !(c.signal_when ? c.signal_when() : std::chrono::steady_clock::now() >= at))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) kill(pid, c.signal);
  }
  if (ended == 0) wait4(pid, &st, 0, &usage);
  Result r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peak_rss_kib = usage.ru_maxrss;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

#ifdef QB_QUILLBEAM
Result RunQuillbeam(const std::vector<std::string>& args, const std::string& script_text,
                    const fs::path& cwd) {
  return Run(QB_QUILLBEAM, args, script_text, cwd);
}
#endif

namespace {

struct Parser {
  const std::string& s;
  std::size_t i = 0;
  void Ws() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  Json Value() {
    Ws();
    if (i >= s.size()) throw std::runtime_error("json: end of text");
    char c = s[i];
    if (c == '{') {
      ++i;
      std::map<std::string, Json> m;
      Ws();
      if (s[i] == '}') return ++i, Json{m};
      for (;;) {
        Ws();
        std::string k = String();
        Ws();
        ++i;  // ':'
        m[k] = Value();
        Ws();
        if (s[i++] == '}') return Json{m};
      }
    }
    if (c == '[') {
      ++i;
      std::vector<Json> a;
      Ws();
      if (s[i] == ']') return ++i, Json{a};
      for (;;) {
        a.push_back(Value());
        Ws();
        if (s[i++] == ']') return Json{a};
      }
    }
    if (c == '"') return Json{String()};
    if (s.compare(i, 4, "true") == 0) return i += 4, Json{true};
    if (s.compare(i, 5, "false") == 0) return i += 5, Json{false};
    if (s.compare(i, 4, "null") == 0) return i += 4, Json{nullptr};
    std::size_t used = 0;
    double d = std::stod(s.substr(i, 32), &used);
    i += used;
    return Json{d};
  }
  std::string String() {
    std::string out;
    ++i;  // '"'
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\') ++i;
      out += s[i++];
    }
    ++i;
    return out;
  }
};

}  // namespace

Json ParseJson(const std::string& text) {
  Parser p{text};
  return p.Value();
}

const Json& Json::operator[](const std::string& key) const {
  return std::get<std::map<std::string, Json>>(v).at(key);
}
const Json& Json::operator[](std::size_t i) const { return std::get<std::vector<Json>>(v).at(i); }
double Json::num() const { return std::get<double>(v); }
bool Json::boolean() const { return std::get<bool>(v); }
const std::string& Json::str() const { return std::get<std::string>(v); }
std::size_t Json::size() const {
  if (auto* a = std::get_if<std::vector<Json>>(&v)) return a->size();
  return std::get<std::map<std::string, Json>>(v).size();
}

Cell CellAt(const std::string& dump, int row, int col) {
  std::size_t o = static_cast<std::size_t>((row - 1) * 80 + (col - 1)) * 2;
  return {static_cast<unsigned char>(dump.at(o)), static_cast<unsigned char>(dump.at(o + 1))};
}

std::string TextAt(const std::string& dump, int row, int col, int length) {
  std::string out;
  for (int k = 0; k < length; ++k) out += static_cast<char>(CellAt(dump, row, col + k).ch);
  return out;
}

}  // namespace e2e
