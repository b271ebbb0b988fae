// The viewer's start-up and shutdown, seen from outside through headless dumps.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e.h"

namespace {

using e2e::CellAt;
using e2e::TextAt;

struct Outcome {
  e2e::Result result;
  std::string title_text, end_text;
  e2e::Json title_state, end_state;
};

Outcome StartAndQuit(const std::vector<std::string>& args, const e2e::fs::path& cwd) {
  e2e::Session s;
  s.Wait(2000).Text("title").State("title");
  s.Key("Esc").WaitExit(5000).Text("end").State("end");
  Outcome r;
  r.result = s.Run(args, cwd);
  r.title_text = s.text("title");
  r.end_text = s.text("end");
  if (r.result.status == 0) {
    r.title_state = s.state("title");
    r.end_state = s.state("end");
  }
  return r;
}

TEST(MainFlow, TitleScreenThenClosingScreen) {
  e2e::Scratch pack;
  e2e::fs::create_directories(pack / "ART");
  Outcome r = StartAndQuit({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack / "ART");
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  ASSERT_EQ(r.title_text.size(), 32768u);

  // The version, rewritten in light cyan over the stored tag.
  EXPECT_EQ(TextAt(r.title_text, 11, 38, 7), "[v0.2c]");
  for (int col = 40; col <= 43; ++col)
    EXPECT_EQ(CellAt(r.title_text, 11, col).attr & 0x0F, 11) << col;

  // C:\ART gives L = 10, so the line occupies columns 35-44.
  EXPECT_EQ(TextAt(r.title_text, 17, 35, 10), "\xFE C:\\ART \xFE");
  EXPECT_EQ(CellAt(r.title_text, 17, 35).attr & 0x0F, 1);
  EXPECT_EQ(CellAt(r.title_text, 17, 37).attr & 0x0F, 15);
  EXPECT_EQ(CellAt(r.title_text, 17, 44).attr & 0x0F, 1);
  EXPECT_FALSE(r.title_state["cursor"]["visible"].boolean());
  // The palette is faded in again: entry 7 (light grey) is back at 42.
  EXPECT_EQ(r.title_state["dac"][7][0].integer(), 42);

  // Closing screen: rows 1-12 shown, the rest blank, cursor visible at 12,1.
  EXPECT_TRUE(r.end_state["exited"].boolean());
  EXPECT_EQ(r.end_state["exit_status"].integer(), 0);
  EXPECT_EQ(r.end_state["cursor"]["row"].integer(), 12);
  EXPECT_EQ(r.end_state["cursor"]["col"].integer(), 1);
  EXPECT_TRUE(r.end_state["cursor"]["visible"].boolean());
  EXPECT_EQ(CellAt(r.end_text, 2, 4).ch, 0xFE);
  EXPECT_EQ(CellAt(r.end_text, 2, 4).attr, 0x70);
  for (int row = 13; row <= 25; ++row)
    EXPECT_EQ(TextAt(r.end_text, row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(r.end_state["current_directories"]["C"].str(), "C:\\ART");
  EXPECT_EQ(r.end_state["dac"][7][0].integer(), 42);
}

TEST(MainFlow, DirectoryLineCentring) {
  struct Case {
    std::string dir;  // below the drive root
    int column;
  } cases[] = {
      {"", 36},                                                                   // C:\ (L = 7)
      {"ART", 35},                                                                // C:\ART (L = 10)
      {"AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGG", 6},  // 64 characters
  };
  for (const auto& c : cases) {
    e2e::Scratch pack;
    std::string host = c.dir;
    for (char& ch : host)
      if (ch == '\\') ch = '/';
    e2e::fs::create_directories(pack.path() / host);
    Outcome r =
        StartAndQuit({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path() / host);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    std::string text = "C:\\" + c.dir;
    EXPECT_EQ(TextAt(r.title_text, 17, c.column, static_cast<int>(text.size()) + 4),
              "\xFE " + text + " \xFE")
        << text;
  }
}

// The switch is the program's exact first argument once PATH (here the
// folder x, before or after it) is taken out; after "--" nothing is PATH.
TEST(MainFlow, SoundSwitchLooksOnlyAtTheExactFirstArgument) {
  struct Case {
    std::vector<std::string> args;
    bool disabled;
  } cases[] = {
      {{}, false},
      {{"/nosound"}, true},
      {{"/NOSOUND"}, true},
      {{"/NoSound"}, false},
      {{"--", "x", "/nosound"}, false},
      {{"/nosound", "--", "x"}, true},
      {{"x", "/nosound"}, true},
      {{"/nosound", "x"}, true},
  };
  e2e::Scratch pack;
  pack.Write("x/A.ANS", "a");
  for (const auto& c : cases) {
    std::vector<std::string> args{"--drive=C=" + pack.path().string(), "--adlib=none"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The start-up lines show until the screen is cleared under the black palette.
    e2e::Session s;
    s.Wait(400).Text("t").Key("Esc").WaitExit(9000);
    auto r = s.Run(args, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string t = s.text("t");
    EXPECT_EQ(TextAt(t, 1, 1, 22), "No Sound Card Detected");
    EXPECT_EQ(TextAt(t, 2, 1, 15) == "Sounds Disabled", c.disabled)
        << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(Headless, ScriptErrorsAndEndings) {
  e2e::Scratch pack;
  std::vector<std::string> args{"--drive=C=" + pack.path().string(), "--adlib=none"};
  using e2e::Session;
  struct Case {
    Session script;
    int status;
  } cases[] = {
      {Session().Wait(100).Line("frobnicate"), 65},                     // unknown command
      {Session().Key("NoSuchKey"), 65},                                 // bad key name
      {Session().Wait(100), 75},                                        // script ends while running
      {Session().Wait(1000).WaitExit(10), 70},                          // did not end in time
      {Session().Wait(3000).Key("Esc").WaitExit(5000).Key("Esc"), 70},  // input after the end
      {Session().Wait(3000).Key("Esc").WaitExit(5000).WaitExit(10), 0},
      {Session().Type("0123456789abcdef").Wait(10), 65},  // more than 15 keys
  };
  for (const auto& c : cases) {
    auto r = c.script.Run(args, pack.path());
    EXPECT_EQ(r.status, c.status) << c.script.script() << r.err;
  }
}

TEST(HostOptions, MistakesExitWithTheUsageStatusAndOneLine) {
  e2e::Scratch pack;
  for (const char* bad :
       {"--bogus", "--scale=0", "--scale", "--adlib=maybe", "--drive=Q=/nonexistent/x",
        "--drive=1=/", "--frontend=teletext", "--scale=2x", "--scale=3.9", "--scale=4294967298"}) {
    auto r = e2e::Session().Wait(10).Run({bad}, pack.path());
    EXPECT_EQ(r.status, 64) << bad;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(Headless, SameScriptSameBytes) {
  e2e::Scratch pack;
  e2e::Session a, b;
  for (e2e::Session* s : {&a, &b})
    s->Wait(1500).Screenshot("look").State("look").Key("Esc").WaitExit(5000);
  std::vector<std::string> args{"--drive=C=" + pack.path().string(), "--adlib=none"};
  ASSERT_EQ(a.Run(args, pack.path()).status, 0);
  ASSERT_EQ(b.Run(args, pack.path()).status, 0);
  for (const char* kind : {".png", ".json"})
    EXPECT_EQ(e2e::ReadFile(a.Dump("look", kind)), e2e::ReadFile(b.Dump("look", kind))) << kind;
}

}  // namespace
