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
std::string OpenLastEntry(const e2e::Scratch& out) {
  return "wait 2500\nkey End\nwait 300\nkey Enter\nwait 1500\n"
         "dump-vram " +
         (out / "vram.bin").string() +
         "\n"
         "dump-state " +
         (out / "shown.json").string() + "\n";
}

TEST(GifViewer, ShowsThePictureUntilEsc) {
  e2e::Scratch pack, out;
  Picture p = MakePicture(640, 480, 256, Photo);
  p.interlaced = true;
  pack.Write("PHOTO.GIF", AsString(gif::test_support::WriteGif(p)));
  const std::string script = OpenLastEntry(out) +
                             "key a\nkey Left\nwait 500\n"
                             "dump-state " +
                             (out / "after_keys.json").string() +
                             "\n"
                             "key Esc\nwait 1000\n"
                             "dump-state " +
                             (out / "back.json").string() +
                             "\n"
                             "dump-text " +
                             (out / "back.bin").string() +
                             "\n"
                             "key Esc\nwait-exit 10000\n";
  const e2e::Result r =
      e2e::RunQuillbeam({"--drive=C=" + pack.path().string(), "--adlib=none"}, script, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;

  EXPECT_TRUE(e2e::ReadFile(out / "vram.bin") == AsString(p.pixels));
  const e2e::Json shown = e2e::ParseJson(e2e::ReadFile(out / "shown.json"));
  EXPECT_EQ(shown["mode"].integer(), 0x101);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Table entry i is (i, 255 - i, 7i mod 256), shifted to 6 bits.
    ASSERT_EQ(shown["dac"][i][0].integer(), i >> 2);
    ASSERT_EQ(shown["dac"][i][1].integer(), (255 - i) >> 2);
    ASSERT_EQ(shown["dac"][i][2].integer(), (i * 7 % 256) >> 2);
  }
  EXPECT_EQ(e2e::ParseJson(e2e::ReadFile(out / "after_keys.json"))["mode"].integer(), 0x101);

  const e2e::Json back = e2e::ParseJson(e2e::ReadFile(out / "back.json"));
  EXPECT_EQ(back["mode"].integer(), 3);
  EXPECT_FALSE(back["cursor"]["visible"].boolean());
  const std::string screen = e2e::ReadFile(out / "back.bin");
  bool listed = false;
  for (int row = 1; row <= 25; ++row)
    listed |= e2e::TextAt(screen, row, 1, 80).find("PHOTO.GIF") != std::string::npos;
  EXPECT_TRUE(listed);
}

TEST(GifViewer, WithoutVesaTheProgramEndsWithStatus1) {
  e2e::Scratch pack, out;
  Picture p = MakePicture(64, 64, 16, Photo);
  p.global_bits = 8;
  p.local_bits = 4;
  pack.Write("SMALL.GIF", AsString(gif::test_support::WriteGif(p)));
  const std::string script =
      "wait 2500\nkey End\nwait 300\nkey Enter\nwait-exit 5000\n"
      "dump-text " +
      (out / "text.bin").string() + "\n";
  const e2e::Result r = e2e::RunQuillbeam(
      {"--drive=C=" + pack.path().string(), "--adlib=none", "--vesa=none"}, script, pack.path());
  ASSERT_EQ(r.status, 1) << r.err;
  // The colour count of the local table at the cursor the browser left,
  // then the message at the start of the next line.
  const std::string text = e2e::ReadFile(out / "text.bin");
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
    e2e::Scratch pack, out;
    std::filesystem::create_symlink(entry.path(), pack / "PICTURE.GIF");
    const std::string script = OpenLastEntry(out) +
                               "key Esc\nwait 1000\n"
                               "dump-state " +
                               (out / "back.json").string() +
                               "\n"
                               "key Esc\nwait-exit 10000\n";
    const e2e::Result r = e2e::RunQuillbeam({"--drive=C=" + pack.path().string(), "--adlib=none"},
                                            script, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::ReadFile(out / "vram.bin").size(), 640u * 480u);
    EXPECT_EQ(e2e::ParseJson(e2e::ReadFile(out / "back.json"))["mode"].integer(), 3);
  }
}

}  // namespace
