/*
 * Keeps one table of host options and reads it for the command line, the settings file, the --help
 * text and the list of option descriptions. ParseCommandLine rewrites a one-letter option to its
 * long form and gives it to ParseHostOption; OptionMistake then finds the row and checks that a
 * value is there or not, and Apply checks the value by kind and calls the row's apply function.
 * ApplySettings does its own lookup and joins at Apply. Errors travel as messages, an empty one
 * meaning success, and options applied before a failure stay applied.
 */
#include "frontend/cli/options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace frontend {
namespace {

enum class Kind {
  kFlag,    // no value (a setting also takes yes or no)
  kChoice,  // one of `values` ("a|b|c")
  kNumber,  // decimal digits only, min..max
  kText,    // any non-empty value
};

constexpr unsigned kBoth = kAllOptions, kViewer = kViewerOptions;

// One row of the table. `scope` is a bit mask tested with &, so a row can serve several programs.
// `min` and `max` are themselves allowed. By the time `apply` runs, the check for the row's kind
// has passed, so it can convert the value without testing it again.
struct Option {
  const char* name;
  Kind kind;
  const char* values;  // kChoice: the allowed values; kText, kNumber: the value's name in --help
  int min, max;        // kNumber
  unsigned scope;      // the programs it applies to
  bool setting;        // the settings file may hold it
  const char* help;
  // Stores the checked value; returns a message when it still does not fit.
  // A flag gets "yes" or "no".
  std::string (*apply)(HostOptions& o, const std::string& value);
  // The one-letter form ("-j") of an option of the command line, as users
  // type it: a flag alone, a value in the same word or the next.
  const char* short_name = nullptr;
};

// Maps a drive letter of either case to a folder: D=/srv/art sets drives[3]. canonical makes the
// path absolute, resolves links and fails when nothing exists there. A second mapping of the same
// letter replaces the first.
std::string Drive(HostOptions& o, const std::string& value) {
  // Three characters at least, for the letter, the '=' and one of the path; this also keeps
  // value[1] and substr(2) within the string.
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0])))
    return "--drive needs LETTER=PATH, e.g. --drive=D=/srv/art";
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(value.substr(2), ec);
  if (ec || !std::filesystem::is_directory(p, ec)) return "--drive=" + value + ": not a folder";
  o.machine.drives[std::toupper(static_cast<unsigned char>(value[0])) - 'A'] = p;
  return "";
}

// A name not compared here falls to the last value. Allowed has already refused what is not in the
// row's list, so that can only be nuked; FrontendOf and AdapterOf work the same way with auto and
// cga.
pc::OplCore OplCoreOf(const std::string& v) {
  return v == "woody"   ? pc::OplCore::kWoody
         : v == "ken"   ? pc::OplCore::kKen
         : v == "satoh" ? pc::OplCore::kSatoh
                        : pc::OplCore::kNuked;
}

FrontendChoice FrontendOf(const std::string& v) {
  return v == "sdl"        ? FrontendChoice::kWindow
         : v == "headless" ? FrontendChoice::kHeadless
         : v == "terminal" ? FrontendChoice::kTerminal
                           : FrontendChoice::kAuto;
}

pc::Adapter AdapterOf(const std::string& v) {
  return v == "vga" ? pc::Adapter::Vga : v == "ega" ? pc::Adapter::Ega : pc::Adapter::Cga;
}

using O = HostOptions;
using S = const std::string&;
// The order of the rows is the order in --help and in OptionDocs. A choice must be spelled here
// just as its conversion compares it: a helper would turn an unknown name into its default, and
// --scaling dereferences what ScalingByName returns. Help texts are data too, since OptionDocs
// looks for "(repeatable" in them. The lambdas use the comma operator to assign and then return an
// empty message.
const Option kOptions[] = {
    {"--frontend", Kind::kChoice, "auto|sdl|headless|terminal", 0, 0, kBoth, true,
     "where to show it (auto: window, else terminal)",
     [](O& o, S v) { return o.frontend = FrontendOf(v), std::string(); }},
    {"--terminal-graphics", Kind::kChoice, "auto|kitty|sixel|iterm|symbols", 0, 0, kBoth, true,
     "how the terminal shows pictures",
     [](O& o, S v) { return o.terminal.graphics = v, std::string(); }},
    {"--script", Kind::kText, "FILE", 0, 0, kBoth, false,
     "run headless, driven by FILE (- = standard input)",
     [](O& o, S v) { return o.script = v, std::string(); }},
    {"--drive", Kind::kText, "X=PATH", 0, 0, kViewer, true,
     "map drive X: to a folder (repeatable; C: is /)", Drive},
    {"--scale", Kind::kNumber, "N", 1, 16, kBoth, true,
     "window N times 640x480 (default: fits the display)",
     [](O& o, S v) { return o.sdl.scale = std::stoi(v), std::string(); }},
    {"--scaling", Kind::kChoice, "sharp|integer|smooth", 0, 0, kBoth, true,
     "whole factors then linear (crisp), whole, linear",
     [](O& o, S v) { return o.sdl.scaling = *ScalingByName(v), std::string(); }},
    {"--fullscreen", Kind::kFlag, "", 0, 0, kBoth, true,
     "start in full screen (Alt+Enter toggles it)",
     [](O& o, S v) { return o.sdl.fullscreen = v != "no", std::string(); }},
    {"--audio-out", Kind::kText, "FILE.wav", 0, 0, kViewer, true,
     "also write the audio (44100 Hz, 16-bit stereo)",
     [](O& o, S v) { return o.audio_out = v, std::string(); }},
    {"--record", Kind::kText, "FILE.mkv|.mp4", 0, 0, kBoth, false,
     "record every frame and the sound (mkv: lossless FFV1 + FLAC; mp4: H.264 + AAC)",
     [](O& o, S v) { return o.record.path = v, std::string(); }},
    {"--record-scale", Kind::kNumber, "N", 1, 5, kBoth, true,
     "recorded picture: 720x400 times N, shown at 4:3",
     [](O& o, S v) { return o.record.scale = std::stoi(v), std::string(); }},
    {"--record-size", Kind::kText, "WxH", 0, 0, kBoth, true,
     "recorded picture of WxH square pixels, the 4:3 picture letterboxed in it",
     [](O& o, S v) {
       // A kText value has only been checked for being non-empty, so the format is tested here.
       return ParseRecordSize(v, o.record.width, o.record.height)
                  ? std::string()
                  : "--record-size needs WIDTHxHEIGHT, even numbers from 16 up to 3840x2160 "
                    "(e.g. 1920x1080)";
     }},
    {"--export", Kind::kText, "OUT.png|DIR/", 0, 0, kViewer, false,
     "write the viewer's picture of each FILE as a PNG (text whole) and exit",
     [](O& o, S v) { return o.export_to = v, std::string(); }},
    {"--jobs", Kind::kNumber, "N", 1, 1024, kViewer, false,
     "export worker processes (default: one per core)",
     [](O& o, S v) { return o.jobs = std::stoi(v), std::string(); }, "-j"},
    {"--mod-quality", Kind::kChoice, "authentic|hifi", 0, 0, kViewer, true,
     "MOD as the Sound Blaster gives it, or full quality",
     [](O& o, S v) { return o.machine.mod_hifi = v == "hifi", std::string(); }},
    {"--opl-log", Kind::kText, "FILE", 0, 0, kViewer, true, "log every OPL register write",
     [](O& o, S v) { return o.opl_log = v, std::string(); }},
    {"--opl", Kind::kChoice, "nuked|woody|ken|satoh", 0, 0, kBoth, true,
     "the OPL emulator: nuked exact; woody, ken, satoh cheaper",
     [](O& o, S v) { return o.machine.opl_core = OplCoreOf(v), std::string(); }},
    {"--adlib", Kind::kChoice, "emulated|none", 0, 0, kViewer, true,
     "whether an AdLib card answers",
     [](O& o, S v) { return o.machine.adlib = v == "emulated", std::string(); }},
    {"--soundblaster", Kind::kChoice, "emulated|none", 0, 0, kViewer, true,
     "whether a Sound Blaster answers",
     [](O& o, S v) { return o.machine.soundblaster = v == "emulated", std::string(); }},
    {"--archives", Kind::kChoice, "folders|files", 0, 0, kViewer, true,
     "ZIP, LHA, RAR, 7z, tar as folders (default) or files",
     [](O& o, S v) { return o.machine.archives_as_folders = v == "folders", std::string(); }},
    {"--adapter", Kind::kChoice, "vga|ega|cga", 0, 0, kViewer, true,
     "the video adapter the BIOS reports",
     [](O& o, S v) { return o.machine.adapter = AdapterOf(v), std::string(); }},
    {"--vesa", Kind::kChoice, "emulated|none", 0, 0, kViewer, true,
     "whether the video BIOS offers VESA modes",
     [](O& o, S v) { return o.machine.vesa = v == "emulated", std::string(); }},
    {"--font-path", Kind::kText, "DIR", 0, 0, kViewer, true,
     "a further folder of .CHR fonts (repeatable)",
     [](O& o, S v) { return o.machine.font_path.emplace_back(v), std::string(); }},
    {"--rip", Kind::kChoice, "spec|terminal", 0, 0, kViewer, true,
     "RIP scenes as a RIPscrip terminal draws them (buttons, text window, all fonts) or the "
     "classic "
     "command subset",
     [](O& o, S v) { return o.machine.rip_terminal = v == "terminal", std::string(); }},
    {"--frame-stats", Kind::kFlag, "", 0, 0, kBoth, true,
     "at the end, print frame counts and the time the sound took (window, terminal)",
     [](O& o, S v) {
       // Stored for the window and the terminal alike. A bare flag arrives as yes, so only no
       // turns it off.
       o.sdl.frame_stats = o.terminal.frame_stats = v != "no";
       return std::string();
     }},
    {"--help", Kind::kFlag, "", 0, 0, kBoth, false, "print this and exit",
     [](O& o, S) { return o.help = true, std::string(); }, "-h"},
    {"--version", Kind::kFlag, "", 0, 0, kBoth, false, "print the versions in use and exit",
     [](O& o, S) { return o.version = true, std::string(); }, "-V"},
};

// Compares v with each whole item between the bars, so "sd" does not match "sdl". For the last
// item bar is npos, and substr cuts the oversized count down to the end of the text.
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
  // Nine digits at most, so the number fits an int and the std::stoi calls in the table cannot
  // overflow.
  if (v.empty() || v.size() > 9) return false;
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // from_chars would take a leading minus, which the isdigit test refuses; the end test refuses
  // "2x" and "1.5".
  return ec == std::errc() && end == v.data() + v.size() &&
         std::isdigit(static_cast<unsigned char>(v[0])) && n >= min && n <= max;
}

// Checks a value and applies it; `what` names it in messages: the argument
// ("--scale=2x"), or the key in the settings file ("scale").
std::string Apply(const Option& opt, const std::string& what, const std::string& value,
                  HostOptions& o) {
  // An argument starts with two dashes and a settings key does not, which is how messages come to
  // name the thing as the user wrote it.
  const bool from_settings = !what.starts_with("--");
  const std::string name = from_settings ? what : std::string(opt.name);
  switch (opt.kind) {
    case Kind::kFlag:
      // An empty value stands for the bare flag and becomes yes below. Only flags that are
      // settings take a value, so --fullscreen=no can undo a yes from the settings file if it is
      // applied later.
      if (!value.empty() && !(opt.setting && Allowed("yes|no", value)))
        return opt.setting ? name + " takes yes or no" : "option " + name + " takes no value";
      return opt.apply(o, value.empty() ? "yes" : value);
    case Kind::kChoice:
      if (!Allowed(opt.values, value)) return "bad value in " + what + " (" + opt.values + ")";
      break;
    case Kind::kNumber:
      if (!InRange(value, opt.min, opt.max))
        return name + " must be a whole number from " + std::to_string(opt.min) + " to " +
               std::to_string(opt.max);
      break;
    case Kind::kText:
      break;
  }
  return opt.apply(o, value);
}

// Null means either an unknown name or an option outside `scope`. The pointer leads into the
// static table and stays valid.
const Option* Find(const std::string& name, unsigned scope) {
  for (const Option& opt : kOptions)
    if (name == opt.name && (opt.scope & scope)) return &opt;
  return nullptr;
}

// "-j N: " before the help of an option with a one-letter form.
std::string ShortForm(const Option& opt) {
  if (!opt.short_name) return "";
  return std::string(opt.short_name) +
         (opt.kind == Kind::kFlag ? "" : std::string(" ") + opt.values) + ": ";
}

// The option `word` names by its one-letter form, and its value (in the
// word, or else the next one, which `at` then moves to).
const Option* FindShort(const std::string& word, int argc, char** argv, int& at, unsigned scope,
                        std::string& value) {
  for (const Option& opt : kOptions) {
    // Matching by prefix lets -j4 and -j 4 both find --jobs; a word like -jx matches as well and
    // is refused later as a number.
    if (!opt.short_name || !(opt.scope & scope) || !word.starts_with(opt.short_name)) continue;
    if (opt.kind == Kind::kFlag) {
      // A flag must be the whole word, so -hx does not count as -h.
      if (word == opt.short_name) return &opt;
      continue;
    }
    value = word.substr(std::strlen(opt.short_name));
    // Moving `at` keeps the caller's loop from reading the value again as a word of its own. When
    // -j is the last word the value stays empty, and the long form --jobs= is then refused as
    // lacking a value.
    if (value.empty() && at + 1 < argc) value = argv[++at];
    return &opt;
  }
  return nullptr;
}

std::string Trim(const std::string& s) {
  // The carriage return is in the set so that lines with Windows endings read the same. For a
  // blank line both searches give npos.
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// `text` in lines of at most `width` columns, broken at spaces; lines after
// the first start with `indent`.
std::string Wrap(std::string_view text, std::size_t width, const std::string& indent) {
  std::string out;
  while (text.size() > width) {
    // The search starts at `width` itself: a space right there still leaves a line of exactly
    // `width` columns.
    std::size_t cut = text.rfind(' ', width);
    // When no space fits, the line runs on to the next one, so a long word sticks out instead of
    // being split.
    if (cut == std::string_view::npos || cut == 0) cut = text.find(' ');
    if (cut == std::string_view::npos) break;
    out += std::string(text.substr(0, cut)) + "\n" + indent;
    // Drops the space at the break along with the printed part, so the text shrinks on each round
    // and the loop ends.
    text.remove_prefix(cut + 1);
  }
  return out + std::string(text) + "\n";
}

// What is wrong with one host option argument (empty: nothing, and it is
// applied).
std::string OptionMistake(const std::string& arg, HostOptions& o, unsigned scope) {
  // The first '=' splits, so --drive=D=/srv/art gives the name --drive and the value D=/srv/art.
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const bool has_value = eq != std::string::npos;
  const std::string value = has_value ? arg.substr(eq + 1) : "";
  const Option* opt = Find(name, scope);
  if (!opt) return "unknown option " + name;
  if (opt->kind == Kind::kFlag && has_value && !opt->setting)
    return "option " + name + " takes no value";
  // Apply cannot tell --fullscreen= from --fullscreen, as both have an empty value, and would
  // switch it on; the difference is caught here.
  if (opt->kind == Kind::kFlag && has_value && value.empty()) return name + " takes yes or no";
  // Catches both --scale and --scale=.
  if (opt->kind != Kind::kFlag && value.empty())
    return "option " + name + " needs a value (" + name + "=...)";
  return Apply(*opt, arg, value, o);
}

}  // namespace

// Leaves `error` as it was on success.
bool ParseHostOption(const std::string& arg, HostOptions& o, std::string& error, unsigned scope) {
  std::string mistake = OptionMistake(arg, o, scope);
  if (mistake.empty()) return true;
  error = std::move(mistake);
  return false;
}

// Takes the words after argv[0] from left to right and stops at the first mistake. `before_dashes`
// becomes the length of the argument list after the last plain word before "--": starting from an
// empty list, a --scale=2 b -- -c gives the arguments a, b, -c and the count 2.
bool ParseCommandLine(int argc, char** argv, unsigned scope, HostOptions& o,
                      std::size_t& before_dashes, std::string& error) {
  before_dashes = 0;
  bool rest_is_program = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string value;
    if (rest_is_program) {
      o.machine.args.push_back(a);
    } else if (a == "--") {
      rest_is_program = true;
    } else if (a.starts_with("--")) {
      if (!ParseHostOption(a, o, error, scope)) return false;
    } else if (const Option* opt = FindShort(a, argc, argv, i, scope, value)) {
      // With the long form both spellings pass the same checks: -j 4 becomes --jobs=4, and
      // messages name --jobs.
      const std::string as_long =
          opt->kind == Kind::kFlag ? opt->name : std::string(opt->name) + "=" + value;
      if (!ParseHostOption(as_long, o, error, scope)) return false;
    } else {
      // A lone - and unknown one-letter words land here too and are passed on as arguments, not
      // refused.
      o.machine.args.push_back(a);
      before_dashes = o.machine.args.size();
    }
  }
  return true;
}

bool ApplySettings(const std::string& text, const std::string& file_name, unsigned scope,
                   HostOptions& o, std::string& error) {
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted as well, so the number in a message is the line's place in
  // the file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    // A # further along a line is part of the value.
    if (line.empty() || line[0] == '#') continue;
    auto bad = [&](const std::string& what) {
      error = file_name + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return bad("expected key = value");
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    // Looked up across the programs, so that a key meant for another one is known and can be
    // skipped below, its value unchecked, instead of being reported as unknown.
    const Option* opt = Find("--" + key, kAllOptions);
    // Options kept out of the settings file, such as script or help, get the same message as a
    // misspelt key.
    if (!opt || !opt->setting) return bad("unknown setting " + key);
    if (!(opt->scope & scope)) continue;  // the other program's
    // Flags need a value here as well: Apply would take an empty one as yes.
    if (value.empty()) return bad(key + " needs a value");
    std::string e = Apply(*opt, key, value, o);
    if (!e.empty()) return bad(e);
  }
  return true;
}

// A relative XDG_CONFIG_HOME is passed over in favour of HOME, where /u gives
// /u/.config/quillbeam/config. The path is empty when neither variable helps, so callers have to
// test for that.
std::filesystem::path SettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "quillbeam" / "config";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "quillbeam" / "config";
  return {};
}

std::string OptionsHelp(unsigned scope) {
  constexpr std::size_t kColumn = 28, kWidth = 80;
  std::string out;
  for (const Option& opt : kOptions) {
    if (!(opt.scope & scope)) continue;
    std::string left = std::string("  ") + opt.name;
    if (opt.kind != Kind::kFlag) left += std::string("=") + opt.values;
    out += left;
    // A short left part is padded to the column: "  --scale=N" has 11 characters and gets 17
    // spaces. One of 28 or more keeps its own line and the help starts below it.
    out += left.size() < kColumn ? std::string(kColumn - left.size(), ' ')
                                 : "\n" + std::string(kColumn, ' ');
    out += Wrap(ShortForm(opt) + opt.help, kWidth - kColumn, std::string(kColumn, ' '));
  }
  return out;
}

// Gives the rows in `scope` as plain data. A flag has empty values and a missing one-letter form
// becomes an empty string, so readers need no null test.
std::vector<OptionDoc> OptionDocs(unsigned scope) {
  std::vector<OptionDoc> docs;
  for (const Option& opt : kOptions)
    if (opt.scope & scope)
      docs.push_back({opt.name, opt.kind == Kind::kFlag ? "" : opt.values,
                      opt.kind == Kind::kChoice, opt.help,
                      std::string_view(opt.help).find("(repeatable") != std::string_view::npos,
                      opt.short_name ? opt.short_name : ""});
  return docs;
}

}  // namespace frontend
