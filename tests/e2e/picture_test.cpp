// PNG and JPEG from the browser: the size in the list, the true-colour mode
// with its display start and four-byte dump, the way back; and a tracker
// module from the list playing on the MOD screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "e2e.h"
#include "gif/picture_test_support.h"
#include "sound/tracker_test_support.h"

namespace {

// Drives the program with a scripted session of keys, waits and named snapshots, then checks the
// snapshots once the run has ended. A generated file sits alone in a scratch folder that serves as
// drive C, so End and Enter open it from the list. The picture test compares video memory with the
// formula that made the PNG; the module test reads the screen text and measures loudness in the
// written WAV.
template <typename Bytes>
std::string AsString(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Packs 0xRRGGBB with the low byte of x in red, that of y in green and a fixed blue, so a picture
// a few pixels off fails the corner checks. Colour(639, 520) gives 0x7F0840.
std::uint32_t Colour(std::uint32_t x, std::uint32_t y) {
  return (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40;
}

TEST(PictureViewer, TallPngFromTheListScrollsAndDumps) {
  e2e::Scratch pack;
  pack.Write("TALL.PNG", AsString(gif::test_support::RgbPng(640, 1000, Colour)));
  e2e::Session s;
  s.Wait(2500).Text("list").Key("End").Wait(300).Key("Enter").Wait(2000).Key("End").Wait(4000);
  s.State("bottom").Vram("vram").Key("Esc").Wait(1000).State("back").Key("Esc").WaitExit(10000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  std::string list;
  const std::string text = s.text("list");
  // The dump alternates character and attribute bytes, so the even offsets of its first 4000 bytes
  // give the 80 x 25 characters as one string.
  for (std::size_t i = 0; i < 4000 && i < text.size(); i += 2) list += text[i];
  EXPECT_NE(list.find("640 x 1000"), std::string::npos);

  const e2e::Json bottom = s.state("bottom");
  EXPECT_EQ(bottom["mode"].integer(), 0x112);
  // Row 999, the last, is at the bottom of the 480-row screen when row 520 is at the top.
  EXPECT_EQ(bottom["display_start"]["y"].integer(), 1000 - 480);
  EXPECT_EQ(bottom["display_start"]["x"].integer(), 0);
  const std::string vram = s.vram("vram");
  ASSERT_EQ(vram.size(), 640u * 480u * 4u);
  for (std::uint32_t y : {0u, 479u})
    for (std::uint32_t x : {0u, 639u}) {
      const std::uint32_t c = Colour(x, 520 + y);
      const char* p = vram.data() + (y * 640 + x) * 4;
      EXPECT_EQ(static_cast<unsigned char>(p[0]), c & 0xFF) << x << "," << y;
      EXPECT_EQ(static_cast<unsigned char>(p[1]), (c >> 8) & 0xFF) << x << "," << y;
      EXPECT_EQ(static_cast<unsigned char>(p[2]), c >> 16) << x << "," << y;
      EXPECT_EQ(p[3], 0) << x << "," << y;
    }
  const e2e::Json back = s.state("back");
  EXPECT_EQ(back["mode"].integer(), 3);
  EXPECT_EQ(back["display_start"]["y"].integer(), 0);
}

TEST(TrackerModule, FromTheListPlaysOnTheModScreen) {
  e2e::Scratch pack, out;
  pack.Write("TUNE.XM", AsString(sound::test_support::Xm("listed tune")));
  e2e::Session script;
  script.Wait(2500).Text("list").Key("End").Wait(300).Key("Enter").Wait(4000).Text("screen");
  script.Key("Esc").Wait(2000).Key("Esc").WaitExit(10000);
  // With no card and /nosound the background tune stays out of the WAV, so what is heard is the
  // module.
  const e2e::Result r = script.Run({"--drive=C=" + pack.path().string(), "--adlib=none",
                                    "--audio-out=" + (out / "a.wav").string(), "/nosound"},
                                   pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string list, screen;
  const std::string l = script.text("list"), s = script.text("screen");
  for (std::size_t i = 0; i < 4000; i += 2) list += l[i], screen += s[i];
  EXPECT_NE(list.find("listed tune"), std::string::npos);
  EXPECT_NE(screen.find("mod time :>"), std::string::npos);
  const std::string wav = e2e::ReadFile(out / "a.wav");
  ASSERT_GT(wav.size(), 44u + 4 * 44100 * 5);
  // RMS of the left channel from 4 s to 6 s into the run: the module.
  double sum = 0;
  const std::size_t from = 44 + 4 * 44100 * 4, to = 44 + 4 * 44100 * 6;
  for (std::size_t i = from; i + 1 < to; i += 4) {
    // Low byte first; the unsigned casts keep sign extension from spoiling the high byte. Bytes 00
    // FF become -256.
    const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                             static_cast<unsigned char>(wav[i + 1]) << 8);
    sum += double(v) * v;
  }
  EXPECT_GT(std::sqrt(sum / ((to - from) / 4)), 500.0);
}

}  // namespace
