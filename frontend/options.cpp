#include "frontend/options.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "frontend/scaling.h"

namespace frontend {
namespace {

enum class Kind {
  kFlag,    // no value
  kChoice,  // one of `values` ("a|b|c")
  kNumber,  // decimal digits only, min..max
  kText,    // any non-empty value
};

struct Option {
  const char* name;
  Kind kind;
  const char* values;  // kChoice: the allowed values
  int min, max;        // kNumber
  // Stores the checked value; returns a message when it still does not fit.
  std::string (*apply)(HostOptions& o, const std::string& value);
};

std::string Drive(HostOptions& o, const std::string& value) {
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0])))
    return "--drive needs LETTER=PATH, e.g. --drive=D=/srv/art";
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(value.substr(2), ec);
  if (ec || !std::filesystem::is_directory(p, ec)) return "--drive=" + value + ": not a folder";
  o.machine.drives[std::toupper(static_cast<unsigned char>(value[0])) - 'A'] = p;
  return "";
}

pc::Adapter AdapterOf(const std::string& v) {
  return v == "vga" ? pc::Adapter::Vga : v == "ega" ? pc::Adapter::Ega : pc::Adapter::Cga;
}

using O = HostOptions;
using S = const std::string&;
const Option kOptions[] = {
    {"--help", Kind::kFlag, "", 0, 0, [](O& o, S) { return o.help = true, std::string(); }},
    {"--version", Kind::kFlag, "", 0, 0, [](O& o, S) { return o.version = true, std::string(); }},
    {"--fullscreen", Kind::kFlag, "", 0, 0,
     [](O& o, S) { return o.sdl.fullscreen = true, std::string(); }},
    {"--frame-stats", Kind::kFlag, "", 0, 0,
     [](O& o, S) { return o.sdl.frame_stats = true, std::string(); }},
    {"--frontend", Kind::kChoice, "auto|sdl|headless|terminal", 0, 0,
     [](O& o, S v) { return o.frontend = v, std::string(); }},
    {"--terminal-graphics", Kind::kChoice, "auto|kitty|sixel|iterm|symbols", 0, 0,
     [](O& o, S v) { return o.terminal.graphics = v, std::string(); }},
    {"--script", Kind::kText, "", 0, 0, [](O& o, S v) { return o.script = v, std::string(); }},
    {"--audio-out", Kind::kText, "", 0, 0,
     [](O& o, S v) { return o.audio_out = v, std::string(); }},
    {"--opl-log", Kind::kText, "", 0, 0, [](O& o, S v) { return o.opl_log = v, std::string(); }},
    {"--scale", Kind::kNumber, "", 1, 16,
     [](O& o, S v) { return o.sdl.scale = std::stoi(v), std::string(); }},
    {"--scaling", Kind::kChoice, "sharp|integer|smooth", 0, 0,
     [](O& o, S v) { return o.sdl.scaling = *ScalingByName(v), std::string(); }},
    {"--drive", Kind::kText, "", 0, 0, Drive},
    {"--font-path", Kind::kText, "", 0, 0,
     [](O& o, S v) { return o.machine.font_path.emplace_back(v), std::string(); }},
    {"--mod-quality", Kind::kChoice, "authentic|hifi", 0, 0,
     [](O& o, S v) { return o.machine.mod_hifi = v == "hifi", std::string(); }},
    {"--adlib", Kind::kChoice, "emulated|none", 0, 0,
     [](O& o, S v) { return o.machine.adlib = v == "emulated", std::string(); }},
    {"--soundblaster", Kind::kChoice, "emulated|none", 0, 0,
     [](O& o, S v) { return o.machine.soundblaster = v == "emulated", std::string(); }},
    {"--vesa", Kind::kChoice, "emulated|none", 0, 0,
     [](O& o, S v) { return o.machine.vesa = v == "emulated", std::string(); }},
    {"--adapter", Kind::kChoice, "vga|ega|cga", 0, 0,
     [](O& o, S v) { return o.machine.adapter = AdapterOf(v), std::string(); }},
};

bool Allowed(std::string_view values, std::string_view v) {
  for (std::size_t at = 0;;) {
    std::size_t bar = values.find('|', at);
    if (values.substr(at, bar - at) == v) return true;
    if (bar == std::string_view::npos) return false;
    at = bar + 1;
  }
}

// Digits only (no sign, space, fraction or unit) and within min..max.
bool InRange(const std::string& v, int min, int max) {
  if (v.empty() || v.size() > 9) return false;
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return ec == std::errc() && end == v.data() + v.size() &&
         std::isdigit(static_cast<unsigned char>(v[0])) && n >= min && n <= max;
}

std::string Check(const Option& opt, const std::string& arg, const std::string& value) {
  const std::string name = opt.name;
  switch (opt.kind) {
    case Kind::kFlag:
      return "";
    case Kind::kChoice:
      return Allowed(opt.values, value) ? "" : "bad value in " + arg + " (" + opt.values + ")";
    case Kind::kNumber:
      return InRange(value, opt.min, opt.max)
                 ? ""
                 : name + " must be a whole number from " + std::to_string(opt.min) + " to " +
                       std::to_string(opt.max);
    case Kind::kText:
      return "";
  }
  return "";
}

}  // namespace

std::string ParseHostOption(const std::string& arg, HostOptions& o) {
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const bool has_value = eq != std::string::npos;
  const std::string value = has_value ? arg.substr(eq + 1) : "";
  for (const Option& opt : kOptions) {
    if (name != opt.name) continue;
    if (opt.kind == Kind::kFlag && has_value) return "option " + name + " takes no value";
    if (opt.kind != Kind::kFlag && value.empty())
      return "option " + name + " needs a value (" + name + "=...)";
    std::string error = Check(opt, arg, value);
    return error.empty() ? opt.apply(o, value) : error;
  }
  return "unknown option " + name;
}

}  // namespace frontend
