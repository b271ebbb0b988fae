// The GIF viewer opened from the browser: the picture in video memory and
// the DAC, keys while it shows, the way back, and a machine without VESA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e.h"
#include "gif/gif_test_support.h"

namespace {

using gif::test_support::MakePicture;
using gif::test_support::Picture;

std::string AsString(const gif::test_support::Bytes& b) { return std::string(b.begin(), b.end()); }

unsigned Photo(unsigned x, unsigned y) {
  return x / 3 + y / 5 + ((x * y) >> 9) + (x * 7 + y * 13) % 3;
}

// Opens the last entry of the list (the only file) and looks at the viewer.
e2e::Session OpenAndLook() {
  e2e::Session s;
  s.OpenLastEntry().Wait(1500).Vram("vram").State("shown");
  return s;
}

TEST(GifViewer, ShowsThePictureUntilEsc) {
  e2e::Scratch pack;
  Picture p = MakePicture(640, 480, 256, Photo);
  p.interlaced = true;
  pack.Write("PHOTO.GIF", AsString(gif::test_support::WriteGif(p)));
  e2e::Session s = OpenAndLook();
  s.Key("a").Key("Left").Wait(500).State("after_keys");
  s.Key("Esc").Wait(1000).State("back").Text("back").Key("Esc").WaitExit(10000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  EXPECT_TRUE(s.vram("vram") == AsString(p.pixels));
  const e2e::Json shown = s.state("shown");
  EXPECT_EQ(shown["mode"].integer(), 0x101);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Table entry i is (i, 255 - i, 7i mod 256), shifted to 6 bits.
    ASSERT_EQ(shown["dac"][i][0].integer(), i >> 2);
    ASSERT_EQ(shown["dac"][i][1].integer(), (255 - i) >> 2);
    ASSERT_EQ(shown["dac"][i][2].integer(), (i * 7 % 256) >> 2);
  }
  EXPECT_EQ(s.state("after_keys")["mode"].integer(), 0x101);

  const e2e::Json back = s.state("back");
  EXPECT_EQ(back["mode"].integer(), 3);
  EXPECT_FALSE(back["cursor"]["visible"].boolean());
  const std::string screen = s.text("back");
  bool listed = false;
  for (int row = 1; row <= 25; ++row)
    listed |= e2e::TextAt(screen, row, 1, 80).find("PHOTO.GIF") != std::string::npos;
  EXPECT_TRUE(listed);
}

TEST(GifViewer, WithoutVesaTheProgramEndsWithStatus1) {
  e2e::Scratch pack;
  Picture p = MakePicture(64, 64, 16, Photo);
  p.global_bits = 8;
  p.local_bits = 4;
  pack.Write("SMALL.GIF", AsString(gif::test_support::WriteGif(p)));
  e2e::Session s;
  s.OpenLastEntry().WaitExit(5000).Text("text");
  const e2e::Result r =
      s.Run({"--drive=C=" + pack.path().string(), "--adlib=none", "--vesa=none"}, pack.path());
  ASSERT_EQ(r.status, 1) << r.err;
  // The colour count of the local table at the cursor the browser left,
  // then the message at the start of the next line.
  const std::string text = s.text("text");
  int found = 0;
  for (int row = 1; row < 25 && !found; ++row) {
    const std::string line = e2e::TextAt(text, row, 1, 80);
    const std::size_t col = line.find("nb coul: 16 ");
    if (col == std::string::npos) continue;
    found = row;
    EXPECT_NE(e2e::TextAt(text, row + 1, 1, 80).find("vesa error "), std::string::npos);
  }
  EXPECT_GT(found, 0);
}

// Every corpus picture shows without a crash and the viewer comes back.
TEST(GifViewer, CorpusPictures) {
  const std::filesystem::path dir = QB_CORPUS_DIR "/gif";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    e2e::Scratch pack;
    std::filesystem::create_symlink(entry.path(), pack / "PICTURE.GIF");
    e2e::Session s = OpenAndLook();
    s.Key("Esc").Wait(1000).State("back").Key("Esc").WaitExit(10000);
    const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.vram("vram").size(), 640u * 480u);
    EXPECT_EQ(s.state("back")["mode"].integer(), 3);
  }
}

}  // namespace
