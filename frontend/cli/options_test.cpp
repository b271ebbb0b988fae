// The host option table: what each option accepts and where it lands.
#include "frontend/cli/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using frontend::HostOptions;
using frontend::kAllOptions;

// ParseHostOption's message, empty when it took the argument; its answer
// must agree.
std::string MistakeIn(const std::string& arg, HostOptions& o, unsigned scope = kAllOptions) {
  std::string error;
  const bool took = frontend::ParseHostOption(arg, o, error, scope);
  EXPECT_EQ(took, error.empty()) << arg;
  return error;
}

TEST(HostOptions, GoodValuesLandInTheirSettings) {
  HostOptions o;
  for (const char* arg : {"--fullscreen",
                          "--frontend=terminal",
                          "--terminal-graphics=sixel",
                          "--scale=16",
                          "--script=-",
                          "--audio-out=a.wav",
                          "--opl-log=o.log",
                          "--font-path=x",
                          "--font-path=y",
                          "--mod-quality=hifi",
                          "--adlib=none",
                          "--soundblaster=none",
                          "--vesa=none",
                          "--adapter=ega",
                          "--drive=d=/",
                          "--scaling=smooth",
                          "--help",
                          "--version",
                          "--frame-stats",
                          "--rip=spec"})
    EXPECT_EQ(MistakeIn(arg, o), "") << arg;
  EXPECT_TRUE(o.sdl.fullscreen && o.sdl.frame_stats && o.help && o.version);
  EXPECT_EQ(o.frontend, frontend::FrontendChoice::kTerminal);
  EXPECT_EQ(o.terminal.graphics, "sixel");
  EXPECT_EQ(o.sdl.scale, 16);
  EXPECT_EQ(o.sdl.scaling, frontend::Scaling::Smooth);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.audio_out, "a.wav");
  EXPECT_EQ(o.opl_log, "o.log");
  EXPECT_EQ(o.machine.font_path.size(), 2u);
  EXPECT_TRUE(o.machine.mod_hifi);
  EXPECT_FALSE(o.machine.rip_terminal);
  EXPECT_FALSE(o.machine.adlib || o.machine.soundblaster || o.machine.vesa);
  EXPECT_EQ(o.machine.adapter, pc::Adapter::Ega);
  ASSERT_TRUE(o.machine.drives[3].has_value());
  EXPECT_EQ(*o.machine.drives[3], "/");
}

TEST(HostOptions, MistakesAreOneLineNamingTheOption) {
  struct Case {
    const char* arg;
    const char* names;  // what the message must mention
  };
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--scale", "--scale"},
      {"--scale=", "--scale"},
      {"--scale=0", "--scale"},
      {"--scale=17", "--scale"},
      {"--scale=2x", "--scale"},
      {"--scale=3.9", "--scale"},
      {"--scale=+2", "--scale"},
      {"--scale= 2", "--scale"},
      {"--scale=-1", "--scale"},
      {"--scale=4294967298", "--scale"},
      {"--scale=0000000000002", "--scale"},
      {"--adlib=maybe", "--adlib"},
      {"--scaling=blurry", "--scaling"},
      {"--adlib=Emulated", "--adlib"},
      {"--rip=ripterm", "--rip"},
      {"--frontend=teletext", "--frontend"},
      {"--frontend=auto|sdl", "--frontend"},
      {"--help=yes", "--help"},
      {"--fullscreen=1", "--fullscreen"},
      {"--script=", "--script"},
      {"--drive=1=/", "--drive"},
      {"--drive=Q", "--drive"},
      {"--drive=Q=/nonexistent/x", "--drive"},
      {"--Scale=2", "--Scale"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    const std::string error = MistakeIn(c.arg, o);
    EXPECT_NE(error.find(c.names), std::string::npos) << c.arg << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.arg;
    EXPECT_EQ(o.sdl.scale, 0) << c.arg;  // nothing half-applied
  }
}

}  // namespace

namespace frontend {
namespace {

struct Outcome {
  int scale;
  Scaling scaling;
  bool fullscreen;
  FrontendChoice frontend;
  bool hifi;
};

// Applies the settings file, then the command line, as a run does.
Outcome Apply(const std::string& settings, const std::vector<std::string>& args,
              unsigned scope = kViewerOptions) {
  HostOptions o;
  std::string error;
  EXPECT_TRUE(ApplySettings(settings, "config", scope, o, error)) << error;
  for (const std::string& a : args) EXPECT_EQ(MistakeIn(a, o, scope), "") << a;
  return {o.sdl.scale, o.sdl.scaling, o.sdl.fullscreen, o.frontend, o.machine.mod_hifi};
}

TEST(Options, TheCommandLineWinsOverTheSettingsFile) {
  struct Case {
    std::string settings;
    std::vector<std::string> args;
    int scale;
    Scaling scaling;
    bool fullscreen;
  } cases[] = {
      {"", {}, 0, Scaling::Sharp, false},
      {"scale = 3\nscaling = smooth\n", {}, 3, Scaling::Smooth, false},
      {"scale = 3\nscaling = smooth\n", {"--scale=2"}, 2, Scaling::Smooth, false},
      {"scaling=integer", {"--scaling=sharp"}, 0, Scaling::Sharp, false},
      {"fullscreen = yes", {}, 0, Scaling::Sharp, true},
      {"fullscreen = yes", {"--fullscreen=no"}, 0, Scaling::Sharp, false},
      {"fullscreen = no", {"--fullscreen"}, 0, Scaling::Sharp, true},
      // Comments, blank lines, spaces and a later line of the same key.
      {"# mine\n\n  scale =  4 \r\nscale = 5\n", {}, 5, Scaling::Sharp, false},
  };
  for (const Case& c : cases) {
    Outcome got = Apply(c.settings, c.args);
    EXPECT_EQ(got.scale, c.scale) << c.settings;
    EXPECT_EQ(got.scaling, c.scaling) << c.settings;
    EXPECT_EQ(got.fullscreen, c.fullscreen) << c.settings;
  }
}

TEST(Options, TheIntroSkipsTheViewersSettingsAndRefusesItsOptions) {
  Outcome got = Apply("mod-quality = hifi\nscale = 2\n", {}, kIntroOptions);
  EXPECT_FALSE(got.hifi);
  EXPECT_EQ(got.scale, 2);
  HostOptions o;
  EXPECT_EQ(MistakeIn("--mod-quality=hifi", o, kIntroOptions), "unknown option --mod-quality");
  EXPECT_EQ(OptionsHelp(kIntroOptions).find("--drive"), std::string::npos);
  EXPECT_NE(OptionsHelp(kViewerOptions).find("--drive=X=PATH"), std::string::npos);
}

TEST(Options, ABadSettingsLineNamesTheFileAndLine) {
  struct Case {
    std::string settings, error;
  } cases[] = {
      {"scale = 2\nscaling = blurry\n", "cfg:2: bad value in scaling (sharp|integer|smooth)"},
      {"\n# c\nnonsense\n", "cfg:3: expected key = value"},
      {"colour = red\n", "cfg:1: unknown setting colour"},
      {"script = run.txt\n", "cfg:1: unknown setting script"},  // a run, not a setting
      {"fullscreen = maybe\n", "cfg:1: fullscreen takes yes or no"},
      {"scale =\n", "cfg:1: scale needs a value"},
      {"scale = 2x\n", "cfg:1: scale must be a whole number from 1 to 16"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(ApplySettings(c.settings, "cfg", kViewerOptions, o, error)) << c.settings;
    EXPECT_EQ(error, c.error);
  }
}

// ParseCommandLine's message for `words` after the program's name, empty
// when it took them all.
std::string ParseWords(std::vector<std::string> words, unsigned scope, HostOptions& o,
                       std::size_t& before_dashes) {
  words.insert(words.begin(), "quillbeam");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::string error;
  const bool took =
      ParseCommandLine(static_cast<int>(argv.size()), argv.data(), scope, o, before_dashes, error);
  EXPECT_EQ(took, error.empty());
  return error;
}

// The command line as users type it: the one-letter forms of the table,
// a value after -j in the same word or the next, and everything after "--"
// or not an option the program's.
TEST(Options, TheCommandLineTakesShortFormsAndLeavesTheRestToTheProgram) {
  struct Case {
    std::vector<std::string> words;
    unsigned scope;
    std::vector<std::string> args;  // the program's
    std::size_t before_dashes;
    int jobs;
    bool help, version;
  } cases[] = {
      {{"-j", "3", "a"}, kViewerOptions, {"a"}, 1, 3, false, false},
      {{"-j12", "--scale=2"}, kViewerOptions, {}, 0, 12, false, false},
      {{"-h", "-V"}, kViewerOptions, {}, 0, 0, true, true},
      {{"-hV", "/x"}, kViewerOptions, {"-hV", "/x"}, 2, 0, false, false},
      {{"a", "--", "-h", "-j2", "--scale=x"},
       kViewerOptions,
       {"a", "-h", "-j2", "--scale=x"},
       1,
       0,
       false,
       false},
      // The intro has no --jobs: -j is its program's word.
      {{"-j", "2"}, kIntroOptions, {"-j", "2"}, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::size_t before_dashes = 99;
    EXPECT_EQ(ParseWords(c.words, c.scope, o, before_dashes), "") << c.words[0];
    EXPECT_EQ(o.machine.args, c.args) << c.words[0];
    EXPECT_EQ(before_dashes, c.before_dashes) << c.words[0];
    EXPECT_EQ(o.jobs, c.jobs) << c.words[0];
    EXPECT_EQ(o.help, c.help) << c.words[0];
    EXPECT_EQ(o.version, c.version) << c.words[0];
  }
  const std::pair<std::vector<std::string>, std::string> mistakes[] = {
      {{"-j"}, "option --jobs needs a value (--jobs=...)"},
      {{"-j", "0"}, "--jobs must be a whole number from 1 to 1024"},
      {{"-jx"}, "--jobs must be a whole number from 1 to 1024"},
      {{"--scale=2", "--bogus", "-j", "x"}, "unknown option --bogus"},
  };
  for (const auto& [given, message] : mistakes) {
    HostOptions o;
    std::size_t before_dashes = 0;
    EXPECT_EQ(ParseWords(given, kViewerOptions, o, before_dashes), message);
  }
}

// Each one-letter form is in --help before its option's text, as typed.
TEST(Options, TheHelpShowsTheShortForms) {
  const std::string help = OptionsHelp(kViewerOptions);
  for (const char* text : {"-j N: export worker processes", "-h: print this", "-V: print the"})
    EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
  EXPECT_EQ(OptionsHelp(kIntroOptions).find("-j"), std::string::npos);
}

TEST(Options, SettingsLiveUnderTheXdgConfigFolder) {
  std::string old_xdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(SettingsPath(), "/cfg/quillbeam/config");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(SettingsPath(), "/home/u/.config/quillbeam/config");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsPath(), "/home/u/.config/quillbeam/config");
  setenv("HOME", old_home.c_str(), 1);
  if (!old_xdg.empty()) setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
}

}  // namespace
}  // namespace frontend
