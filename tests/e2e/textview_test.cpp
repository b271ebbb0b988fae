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
  e2e::Scratch pack, out;
  pack.Write("LONG.ANS", LongFile());
  auto dump = [&out](const std::string& name) {
    return "dump-state " + (out / (name + ".json")).string() + "\n";
  };
  // The list holds the drives and LONG.ANS; End highlights the file.
  const std::string script =
      "wait 2500\nkey End\nwait 300\nkey Enter\nwait 1000\n"
      "dump-text " +
      (out / "loaded.bin").string() + "\n" + dump("top") + "key PgDn\nwait 2500\n" + dump("page1") +
      "key PgDn\nwait 2500\n" + dump("page2") + "key End\nwait 1000\n" + dump("glide1s") +
      "wait 14000\n" + dump("bottom") + "key PgUp\nwait 2500\n" + dump("pageup") +
      "key Home\nwait 15000\n" + dump("home") +
      "key Esc\nwait 1000\n"
      "dump-text " +
      (out / "list.bin").string() + "\n" + dump("list") + "key Esc\nwait-exit 10000\n";
  const e2e::Result r =
      e2e::RunQuillbeam({"--drive=C=" + pack.path().string(), "--adlib=none"}, script, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string loaded = e2e::ReadFile(out / "loaded.bin");
  ASSERT_EQ(loaded.size(), 32768u);
  EXPECT_EQ(TextAt(loaded, 1, 1, 7), "Line 1 ");
  EXPECT_EQ(e2e::CellAt(loaded, 1, 1).attr, 0x0C);  // ESC [ 1 ; 3 1 m
  EXPECT_EQ(TextAt(loaded, 201, 1, 9), "Line 201 ");
  EXPECT_EQ(TextAt(loaded, 202, 1, 80), std::string(80, ' '));
  EXPECT_EQ(loaded.find("SAUCE"), std::string::npos);

  auto state = [&out](const std::string& name) {
    return e2e::ParseJson(e2e::ReadFile(out / (name + ".json")));
  };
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
  EXPECT_EQ(ScrollPos(state("bottom")), 2832);  // lines 178 to 202
  EXPECT_EQ(ScrollPos(state("pageup")), 2832 - 402);
  EXPECT_EQ(ScrollPos(state("home")), 0);

  // Back in the list: display start at 0 and the list's screen restored.
  const e2e::Json list = state("list");
  EXPECT_EQ(list["mode"].integer(), 3);
  EXPECT_EQ(ScrollPos(list), 0);
  const std::string screen = e2e::ReadFile(out / "list.bin");
  bool listed = false;
  for (int row = 1; row <= 25; ++row)
    listed |= TextAt(screen, row, 1, 80).find("LONG.ANS") != std::string::npos;
  EXPECT_TRUE(listed);
}

TEST(TextView, ShortFileIgnoresMovementKeys) {
  e2e::Scratch pack, out;
  std::string art;
  for (int i = 1; i <= 23; ++i)
    art += "\x1b[44mshort " + std::to_string(i) + "\r\n";  // LineCount 24
  pack.Write("SHORT.ANS", art);
  const std::string script =
      "wait 2500\nkey End\nwait 300\nkey Enter\nwait 500\n"
      "key PgDn\nkey End\nkey Down\nwait 3000\n"
      "dump-state " +
      (out / "s.json").string() +
      "\n"
      "dump-text " +
      (out / "s.bin").string() +
      "\n"
      "key Esc\nwait 500\nkey Esc\nwait-exit 10000\n";
  const e2e::Result r =
      e2e::RunQuillbeam({"--drive=C=" + pack.path().string(), "--adlib=none"}, script, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ScrollPos(e2e::ParseJson(e2e::ReadFile(out / "s.json"))), 0);
  const std::string text = e2e::ReadFile(out / "s.bin");
  EXPECT_EQ(TextAt(text, 23, 1, 8), "short 23");
  EXPECT_EQ(e2e::CellAt(text, 23, 1).attr, 0x17);
}

}  // namespace
