// The settings file reader: any text is taken whole or refused with one
// message naming a line of it; what it takes, the same lines given as
// --key=value on the command line take too, with the same result; and a
// file one program takes, the other does as well (it skips what is not its).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "frontend/cli/options.h"

namespace {

using frontend::HostOptions;

// Every setting the table can fill.
auto Settings(const HostOptions& o) {
  const pc::Config& m = o.machine;
  return std::make_tuple(o.frontend, o.terminal.graphics, o.sdl.scale, o.sdl.scaling,
                         o.sdl.fullscreen, o.sdl.frame_stats, o.terminal.frame_stats, o.audio_out,
                         o.opl_log, o.record.scale, o.record.width, o.record.height, m.mod_hifi,
                         m.opl_core, m.adlib, m.soundblaster, m.archives_as_folders, m.adapter,
                         m.vesa, m.font_path, m.rip_terminal,
                         std::vector(std::begin(m.drives), std::end(m.drives)));
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The fuzzer's bytes as settings text: byte 1 then N stands for the N-th
// key of the table, byte 2 then N for the N-th of the values it knows, so
// that lines reach every option soon.
std::string Expand(std::string_view bytes) {
  static const auto docs = frontend::OptionDocs(frontend::kAllOptions);
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v = {"yes", "no", "0", "1", "16", "640x480", "/", "D=/", "x"};
    for (const auto& d : docs)
      for (std::size_t at = 0; d.choice && at <= d.values.size();) {
        const std::size_t bar = std::min(d.values.find('|', at), d.values.size());
        v.push_back(d.values.substr(at, bar - at));
        at = bar + 1;
      }
    return v;
  }();
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto n = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    if (bytes[i] == 1 && i + 1 < bytes.size())
      text += docs[n % docs.size()].name.substr(2), ++i;
    else if (bytes[i] == 2 && i + 1 < bytes.size())
      text += values[n % values.size()], ++i;
    else
      text += bytes[i];
  }
  return text;
}

// "config:N: ...", N a line of the text, all on one line.
bool NamesALine(const std::string& error, int line_count) {
  const std::string_view prefix = "config:";
  if (!std::string_view(error).starts_with(prefix) || error.find('\n') != std::string::npos)
    return false;
  int n = 0;
  std::size_t at = prefix.size();
  while (at < error.size() && error[at] >= '0' && error[at] <= '9' && n < 1000000000)
    n = n * 10 + (error[at++] - '0');
  return n >= 1 && n <= line_count && error.compare(at, 2, ": ") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // a settings file is a few lines
  const std::string text = Expand(std::string_view(reinterpret_cast<const char*>(data), size));
  const int line_count = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  HostOptions from_file;
  std::string error;
  if (!frontend::ApplySettings(text, "config", frontend::kAllOptions, from_file, error)) {
    if (!NamesALine(error, line_count)) std::abort();
    return 0;
  }
  for (unsigned scope : {frontend::kViewerOptions, frontend::kIntroOptions}) {
    HostOptions o;
    if (!frontend::ApplySettings(text, "config", scope, o, error)) std::abort();
  }
  HostOptions from_args;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string arg = "--" + Trim(line.substr(0, eq)) + "=" + Trim(line.substr(eq + 1));
    if (!frontend::ParseHostOption(arg, from_args, error)) std::abort();
  }
  if (Settings(from_file) != Settings(from_args)) std::abort();
  return 0;
}
