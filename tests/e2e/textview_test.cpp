// The text viewer opened from the browser: what it loads, where the page and
// glide keys put the display start, and the way back to the list.
#include <gtest/gtest.h>

#include <string>

#include "e2e.h"

namespace {

using e2e::TextAt;

// Scan line at the top of the screen, from the CRT controller's state.
int ScrollPos(const e2e::Json& state) {
  return state["crtc"]["start_address"].integer() / 80 * 16 +
         state["crtc"]["preset_row_scan"].integer();
}

// A screen row as the display shows it from `start`: the text memory is a
// ring of 16384 cells.
std::string RingRow(const std::string& text_dump, int start, int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += text_dump.at(((start + (row - 1) * 80 + c) % 16384) * 2);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string LongFile() {
  std::string s;
  for (int i = 1; i <= 300; ++i)
    s += "\x1b[1;3" + std::to_string(i % 8) + "mLine " + std::to_string(i) + "\r\n";
  return s +
         "\x1a"
         "SAUCE00" +
         std::string(121, 'x');
}

TEST(TextView, LoadsScrollsAndReturnsToTheList) {
  e2e::Scratch pack;
  pack.Write("LONG.ANS", LongFile());
  // The list holds the drives and LONG.ANS; End highlights the file.
  e2e::Session s;
  s.OpenLastEntry().Wait(1000).Text("loaded").State("top");
  s.Key("PgDn").Wait(2500).State("page1").Key("PgDn").Wait(2500).State("page2");
  s.Key("End").Wait(1000).State("glide1s").Wait(18000).State("bottom").Text("bottom");
  s.Key("PgUp").Wait(2500).State("pageup").Key("Home").Wait(21000).State("home");
  s.Key("Esc").Wait(1000).Text("list").State("list").Key("Esc").WaitExit(10000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string loaded = s.text("loaded");
  ASSERT_EQ(loaded.size(), 32768u);
  EXPECT_EQ(TextAt(loaded, 1, 1, 7), "Line 1 ");
  EXPECT_EQ(e2e::CellAt(loaded, 1, 1).attr, 0x0C);  // ESC [ 1 ; 3 1 m
  EXPECT_EQ(TextAt(loaded, 204, 1, 9), "Line 204 ");
  // Lines past the text memory wait in the program's memory: the first
  // screen stays as it is while the file loads.
  EXPECT_EQ(loaded.find("Line 205"), std::string::npos);
  EXPECT_EQ(loaded.find("SAUCE"), std::string::npos);

  auto state = [&s](const std::string& name) { return s.state(name); };
  EXPECT_EQ(ScrollPos(state("top")), 0);
  EXPECT_FALSE(state("top")["cursor"]["visible"].boolean());
  EXPECT_EQ(ScrollPos(state("page1")), 402);
  EXPECT_EQ(state("page1")["crtc"]["start_address"].integer(), 25 * 80);
  EXPECT_EQ(state("page1")["crtc"]["preset_row_scan"].integer(), 2);
  // The cursor cell (0) is scrolled off the screen: no screen row, its place in text memory.
  EXPECT_TRUE(state("page1")["cursor"]["row"].is_null());
  EXPECT_EQ(state("page1")["cursor"]["text_memory"]["row"].integer(), 1);
  EXPECT_EQ(state("page1")["cursor"]["text_memory"]["col"].integer(), 1);
  EXPECT_EQ(ScrollPos(state("page2")), 804);
  // 70 frames of 3 scan lines in the first second of the glide.
  EXPECT_NEAR(ScrollPos(state("glide1s")), 804 + 210, 6);
  // The bottom, (301 - 25) * 16, shows lines 277 to 301, the start address
  // wrapped in the text memory; the rows are the file's last lines.
  EXPECT_EQ(state("bottom")["crtc"]["start_address"].integer(), 276 * 80 % 16384);
  EXPECT_EQ(state("bottom")["crtc"]["preset_row_scan"].integer(), 0);
  const std::string bottom = s.text("bottom");
  EXPECT_EQ(RingRow(bottom, 276 * 80 % 16384, 1), "Line 277");
  EXPECT_EQ(RingRow(bottom, 276 * 80 % 16384, 24), "Line 300");
  EXPECT_EQ(RingRow(bottom, 276 * 80 % 16384, 25), "");
  // Page Up from there: 4416 - 402 = 4014, line 251 and row scan 14.
  EXPECT_EQ(state("pageup")["crtc"]["start_address"].integer(), 250 * 80 % 16384);
  EXPECT_EQ(state("pageup")["crtc"]["preset_row_scan"].integer(), 14);
  EXPECT_EQ(ScrollPos(state("home")), 0);

  // Back in the list: display start at 0 and the list's screen restored.
  const e2e::Json list = state("list");
  EXPECT_EQ(list["mode"].integer(), 3);
  EXPECT_EQ(ScrollPos(list), 0);
  const std::string screen = s.text("list");
  bool listed = false;
  for (int row = 1; row <= 25; ++row)
    listed |= TextAt(screen, row, 1, 80).find("LONG.ANS") != std::string::npos;
  EXPECT_TRUE(listed);
}

TEST(TextView, ShortFileIgnoresMovementKeys) {
  e2e::Scratch pack;
  std::string art;
  for (int i = 1; i <= 23; ++i)
    art += "\x1b[44mshort " + std::to_string(i) + "\r\n";  // LineCount 24
  pack.Write("SHORT.ANS", art);
  e2e::Session s;
  s.OpenLastEntry().Wait(500).Key("PgDn").Key("End").Key("Down").Wait(3000).State("s").Text("s");
  s.Key("Esc").Wait(500).Key("Esc").WaitExit(10000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ScrollPos(s.state("s")), 0);
  const std::string text = s.text("s");
  EXPECT_EQ(TextAt(text, 23, 1, 8), "short 23");
  EXPECT_EQ(e2e::CellAt(text, 23, 1).attr, 0x17);
}

// Blinking red-background text: a file whose SAUCE record asks for iCE
// colours shows the same picture in both blink phases (a bright background),
// the same file without the flag does not; back in the list, blink is on.
TEST(TextView, IceColoursShowWithoutBlinking) {
  for (const bool ice : {true, false}) {
    SCOPED_TRACE(ice);
    e2e::Scratch pack;
    std::string art;
    for (int i = 1; i <= 24; ++i) art += "\x1b[5;41m bright " + std::to_string(i) + " \x1b[0m\r\n";
    std::string sauce = "SAUCE00" + std::string(87, ' ');
    sauce += '\x01';  // character data
    sauce += '\x01';  // ANSI
    sauce += std::string(9, '\0');
    sauce += ice ? '\x01' : '\x00';  // flags: bit 0 non-blink
    sauce += std::string(22, '\0');
    pack.Write("ART.ANS", art + "\x1a" + sauce);
    e2e::Session s;
    s.OpenLastEntry().Wait(1000).Screenshot("a").Wait(230).Screenshot("b").State("shown");
    s.Key("Esc").Wait(1000).State("list").Key("Esc").WaitExit(10000);
    const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string a = e2e::ReadFile(s.Dump("a", ".png")),
                      b = e2e::ReadFile(s.Dump("b", ".png"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a == b, ice);
    const auto mode = [&s](const std::string& name) {
      return s.state(name)["attribute_mode_control"].integer();
    };
    EXPECT_EQ(mode("shown"), ice ? 0x04 : 0x0C);
    EXPECT_EQ(mode("list"), 0x0C);
  }
}

}  // namespace
