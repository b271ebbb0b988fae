// Text files as their SAUCE record lays them out: 8-pixel letter spacing on
// an 8-dot text mode, lines wider than the screen panned through the CRT
// controller's offset, display start and pel panning, and their export.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;

// A SAUCE record of ANSI character data (after the Ctrl-Z that hides it).
std::string Sauce(int width, std::uint8_t flags) {
  std::string s = "\x1aSAUCE00" + std::string(83, ' ');
  s += std::string(4, '\0');  // file size
  s += '\x01';                // character data
  s += '\x01';                // ANSI
  s += static_cast<char>(width & 0xFF);
  s += static_cast<char>(width >> 8);
  s += std::string(7, '\0');  // TInfo2-4, comment lines
  s += static_cast<char>(flags);
  s += std::string(22, '\0');
  return s;
}

// Opens the pack's only file and lets it load.
e2e::Session& Open(e2e::Session& s) { return s.OpenLastEntry().Wait(1500); }
// Esc from the viewer and from the browser.
e2e::Session& Leave(e2e::Session& s) { return s.Key("Esc").Wait(1000).Key("Esc").WaitExit(10000); }

// Box rows (the line-graphics glyphs whose 9th column repeats the 8th) and
// text, in colours.
std::string BoxArt() {
  std::string s;
  for (int i = 1; i <= 24; ++i) {
    s += "\x1b[1;3" + std::to_string(i % 8) + ";4" + std::to_string((i + 3) % 8) + "m";
    for (int c = 0; c < 78; ++c) s += "\xC4\xC5\xDA\xB3\xDB\xC0"[(i + c) % 6];
    s += "\x1b[0m" + std::to_string(i % 10) + "\r\n";
  }
  return s;
}

// With the 8-pixel flag the screen is 640x400: the 9-dot screen with every
// 9th column left out, so no repeated line-graphics column remains. The
// sequencer and dot clock are set while it shows and restored in the list.
// A file that asks for 9 pixels, or says nothing, looks as without a record.
TEST(TextLayout, EightPixelLetterSpacing) {
  const e2e::Session shots;  // its copies put every case's dumps in one folder
  struct Case {
    const char* name;
    std::string tail;
  };
  const Case cases[] = {{"none", ""},
                        {"eight", Sauce(80, 0x02)},
                        {"nine", Sauce(80, 0x04)},
                        {"unsaid", Sauce(80, 0x00)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Scratch pack;
    pack.Write("BOX.ANS", BoxArt() + c.tail);
    const std::string n = c.name;
    e2e::Session s = shots;
    Open(s).Screenshot(n).State(n).Key("Esc").Wait(1000).State(n + "-list").Key("Enter").Wait(1500);
    const e2e::Result r =
        Leave(s).Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const bool eight = n == "eight";
    const e2e::Json shown = s.state(n), list = s.state(n + "-list");
    EXPECT_EQ(shown["sequencer"]["clocking_mode"].integer() & 1, eight ? 1 : 0);
    EXPECT_EQ(shown["misc_output"].integer() & 0x0C, eight ? 0x00 : 0x04);
    EXPECT_EQ(list["sequencer"]["clocking_mode"].integer() & 1, 0);
    EXPECT_EQ(list["misc_output"].integer() & 0x0C, 0x04);
  }
  const e2e::Rgb nine = shots.png("none"), eight = shots.png("eight");
  ASSERT_EQ(nine.width, 720u);
  ASSERT_EQ(eight.width, 640u);
  ASSERT_EQ(eight.height, 400u);
  for (const char* same : {"nine", "unsaid"})
    EXPECT_EQ(e2e::ReadFile(shots.Dump(same, ".png")), e2e::ReadFile(shots.Dump("none", ".png")))
        << same;
  int mismatches = 0;
  for (unsigned y = 0; y < 400; ++y)
    for (unsigned x = 0; x < 720; ++x)
      if (x % 9 != 8)
        mismatches += !std::equal(nine.At(x, y), nine.At(x, y) + 3, eight.At(x / 9 * 8 + x % 9, y));
  EXPECT_EQ(mismatches, 0);
}

// 160 columns: "L<n>" at the left end of each line, "<n>R" at the right.
std::string WideArt(int lines) {
  std::string s;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "L" + std::to_string(i);
    for (int c = static_cast<int>(line.size()); c < 156; ++c)
      line += static_cast<char>(c % 80 == 79 ? '|' : "\xB0\xB1\xB2\xDB"[(c / 4 + i) % 4]);
    std::string right = std::to_string(i % 100) + "R";
    line += std::string(4 - right.size(), '.') + right;
    s += "\x1b[3" + std::to_string(1 + i % 7) + "m" + line;  // exactly 160: wraps, no line end
  }
  return s + Sauce(160, 0x00);
}

// The rows of a text dump from the display start with the offset's pitch.
std::string Row(const std::string& dump, int start, int pitch, int row, int cols = 80) {
  std::string s;
  for (int c = 0; c < cols; ++c) s += dump.at(((start + (row - 1) * pitch + c) % 16384) * 2);
  return s;
}

// The viewer starts at the left end; Right moves the picture by pixels (the
// pel panning) and then whole cells (the display start); a second press
// glides on to the right end, where column 160 is the screen's last. The
// export is 1,440 pixels wide and holds both ends as the screen showed them.
TEST(TextLayout, WideFilePansThroughTheOffsetAndPelPanning) {
  e2e::Scratch pack, out;
  const fs::path art = pack.Write("WIDE.ANS", WideArt(40));
  auto at = [&out](const std::string& name) { return (out / name).string(); };
  e2e::Session s;
  Open(s).Screenshot("left").State("left").Text("left");
  s.Key("Right").Wait(50).State("moving").Wait(500).State("one");
  s.Key("Right").Wait(100).Key("Right").Wait(12000).Screenshot("right").State("right").Text(
      "right");
  s.Key("Left").Wait(500).State("back");
  const e2e::Result r =
      Leave(s).Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  const e2e::Json left = s.state("left");
  EXPECT_EQ(left["crtc"]["offset"].integer(), 80);  // 160 cells a row
  EXPECT_EQ(left["crtc"]["start_address"].integer(), 0);
  EXPECT_EQ(left["attribute_pel_panning"].integer(), 8);  // 9-dot: no shift
  const std::string left_text = s.text("left");
  EXPECT_EQ(Row(left_text, 0, 160, 1, 3), "L1\xB1");
  EXPECT_EQ(Row(left_text, 0, 160, 25, 3), "L25");
  // A few frames into the first press: moved by pixels, not yet a cell.
  const e2e::Json moving = s.state("moving");
  EXPECT_EQ(moving["crtc"]["start_address"].integer(), 0);
  EXPECT_GE(moving["attribute_pel_panning"].integer(), 0);
  EXPECT_LT(moving["attribute_pel_panning"].integer(), 8);
  // The press is one column: 9 pixels, one frame each.
  const e2e::Json one = s.state("one");
  EXPECT_EQ(one["crtc"]["start_address"].integer(), 1);
  EXPECT_EQ(one["attribute_pel_panning"].integer(), 8);
  const e2e::Json right = s.state("right");
  EXPECT_EQ(right["crtc"]["start_address"].integer(), 80);
  EXPECT_EQ(right["attribute_pel_panning"].integer(), 8);
  EXPECT_EQ(Row(s.text("right"), 80, 160, 1).substr(76), "..1R");
  EXPECT_EQ(Row(s.text("right"), 80, 160, 25).substr(76), ".25R");
  EXPECT_EQ(s.state("back")["crtc"]["start_address"].integer(), 79);

  ASSERT_EQ(
      e2e::Run(QB_QUILLBEAM, {"--export=" + at("wide.png"), art.string()}, "", out.path()).status,
      0);
  const e2e::Rgb wide = e2e::ReadPng(out / "wide.png");
  ASSERT_EQ(wide.width, 1440u);
  ASSERT_EQ(wide.height, 40u * 16);
  const e2e::Rgb l = s.png("left"), rt = s.png("right");
  ASSERT_EQ(l.width, 720u);
  ASSERT_EQ(rt.width, 720u);
  int mismatches = 0;
  for (unsigned y = 0; y < 400; ++y)
    for (unsigned x = 0; x < 720; ++x) {
      mismatches += !std::equal(l.At(x, y), l.At(x, y) + 3, wide.At(x, y));
      mismatches += !std::equal(rt.At(x, y), rt.At(x, y) + 3, wide.At(720 + x, y));
    }
  EXPECT_EQ(mismatches, 0);
}

// The export of a wide 8-pixel file is 8 pixels a column, and ends at the
// last line with something to see: the final line end's empty line is left out.
TEST(TextLayout, ExportIsTheWholeWidthAndEndsAtTheLastVisibleLine) {
  e2e::Scratch pack, out;
  std::string art;
  for (int i = 1; i <= 30; ++i) art += std::string(120, static_cast<char>('A' + i % 26)) + "\r\n";
  const fs::path file = pack.Write("WIDE8.ANS", art + "  \r\n\r\n" + Sauce(132, 0x02));
  const fs::path png = out / "w.png";
  ASSERT_EQ(
      e2e::Run(QB_QUILLBEAM, {"--export=" + png.string(), file.string()}, "", out.path()).status,
      0);
  const e2e::Rgb picture = e2e::ReadPng(png);
  EXPECT_EQ(picture.width, 132u * 8);
  EXPECT_EQ(picture.height, 30u * 16);
}

}  // namespace
