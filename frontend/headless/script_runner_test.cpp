// The headless runner's script language and its dump-state JSON.
#include "frontend/headless/script_runner.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseScript, AcceptsEveryCommandAndSkipsCommentsAndBlanks) {
  std::vector<frontend::ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(frontend::ParseScript(
      "# comment\n\nwait 10\r\n  key PgDn\ntype  two words\nscreenshot a.png\ndump-text t\n"
      "dump-vram v\ndump-state s\nwait-exit 0\n",
      lines, error))
      << error;
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[1].command, "key");
  EXPECT_EQ(lines[1].arg, "PgDn");
  EXPECT_EQ(lines[2].arg, " two words");  // type keeps its text after one separator
  EXPECT_EQ(lines[7].command, "wait-exit");
}

TEST(ParseScript, RejectsBadLinesNamingTheLine) {
  const char* const bad[] = {
      "wait",       "wait -1",       "wait 1.5",  "wait 10ms", "wait 1234567890123", "key",
      "key Escape", "key ascii:100", "key scan:", "type",      "type caf\xC3\xA9",   "screenshot",
      "dump-state", "jump 10",       "Wait 10",
  };
  for (const char* line : bad) {
    std::vector<frontend::ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(frontend::ParseScript(std::string("wait 1\n") + line + "\n", lines, error))
        << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << line << ": " << error;
  }
}

// A cursor scrolled off the screen has no screen row; its place in text
// memory is given instead (it once came out as a negative row).
TEST(StateJson, CursorOffTheScreenHasNoRow) {
  pc::MachineState s;
  s.cursor.on_screen = false;
  s.cursor.memory_row = 3;
  s.cursor.memory_col = 7;
  const std::string json = frontend::StateJson(s);
  EXPECT_NE(json.find("\"cursor\": {\"row\": null, \"col\": null, \"text_memory\": {\"row\": 3, "
                      "\"col\": 7}, \"visible\": false}"),
            std::string::npos)
      << json;
  s.cursor = {};
  s.cursor.row = 25;
  s.cursor.col = 80;
  EXPECT_NE(
      frontend::StateJson(s).find("\"cursor\": {\"row\": 25, \"col\": 80, \"visible\": false}"),
      std::string::npos);
}

// The registers that decide the width of a text picture and its window
// onto a wider line are in the state, so a script can check them.
TEST(StateJson, ShowsCharacterClockingOffsetAndPanning) {
  pc::MachineState s;
  s.crtc.offset = 80;
  s.sequencer_clocking_mode = 1;
  s.misc_output = 0x63;
  s.attribute_pel_panning = 5;
  const std::string json = frontend::StateJson(s);
  for (const char* want : {"\"offset\": 80}", "\"sequencer\": {\"clocking_mode\": 1}",
                           "\"misc_output\": 99,", "\"attribute_pel_panning\": 5,"})
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
}

}  // namespace
