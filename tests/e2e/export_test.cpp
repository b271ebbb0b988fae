// --export: the picture of a file equals what the viewer shows of it, a text
// file whole; bad requests give one line and write nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "gif/gif_test_support.h"
#include "gif/picture_test_support.h"
#include "textview/art_test_support.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadPng;
using e2e::Rgb;
using textview::test_support::OwnFontXBin;

e2e::Result Export(const std::vector<std::string>& args, const fs::path& cwd) {
  return e2e::Run(QB_QUILLBEAM, args, "", cwd);
}

// Lines of every colour pair, bright backgrounds by iCE colours, box
// characters at the cell edge (the ninth column repeats them) and text.
// With iCE colours nothing blinks, so any frame shows the same picture.
std::string GeneratedAnsi(int lines) {
  std::string s = "\x1b[?33h";
  for (int n = 1; n <= lines; ++n) {
    s += "\x1b[" + std::to_string(30 + n % 8) + ";" + std::to_string(40 + (n / 8) % 8) +
         (n % 3 ? ";1" : "") + (n % 2 ? ";5" : "") + "m";
    s += "line " + std::to_string(n) + " \xC4\xC5\xDB\xB3\xDA\xBF ";
    for (int c = 0; c < 40; ++c) s += static_cast<char>(0xB0 + (n + c) % 48);
    s += n < lines ? "\x1b[0m\r\n" : "\x1b[0m";
  }
  return s;
}

TEST(Export, TallTextEqualsTheScrolledViewer) {
  constexpr int kLines = 300, kPages = kLines / 25;
  e2e::Scratch pack, out;
  const fs::path art = pack.Write("LONG.ANS", GeneratedAnsi(kLines));
  ASSERT_EQ(Export({"--export=" + (out / "long.png").string(), art.string()}, out.path()).status,
            0);
  const Rgb tall = ReadPng(out / "long.png");
  ASSERT_EQ(tall.width, 720u);
  ASSERT_EQ(tall.height, 16u * kLines);

  // One line per Down (four frames), so each page is at a whole line.
  e2e::Session s;
  s.OpenLastEntry().Wait(1000);
  for (int page = 0; page < kPages; ++page) {
    if (page > 0) s.Keys("Down", 25, 100);
    s.Screenshot("page" + std::to_string(page));
  }
  s.Key("Esc").Wait(500).Key("Esc").WaitExit(8000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t page_bytes = 720u * 400u * 3u;
  for (int page = 0; page < kPages; ++page) {
    SCOPED_TRACE(page);
    const Rgb shot = s.png("page" + std::to_string(page));
    ASSERT_EQ(shot.pixels.size(), page_bytes);
    EXPECT_TRUE(std::equal(shot.pixels.begin(), shot.pixels.end(),
                           tall.pixels.begin() + static_cast<long>(page * page_bytes)));
  }
}

// A picture viewer's export is the screen it shows once the picture is done.
struct PictureCase {
  const char* name;
  std::string bytes;
  unsigned width, height;
};

std::string GifBytes() {
  gif::test_support::Picture p = gif::test_support::MakePicture(
      200, 120, 256, [](unsigned x, unsigned y) { return (x * 7 + y * 3) % 256; });
  const gif::test_support::Bytes b = gif::test_support::WriteGif(p);
  return std::string(b.begin(), b.end());
}

std::string SmallPng() {
  const gif::test_support::Bytes b = gif::test_support::RgbPng(
      100, 50, [](std::uint32_t x, std::uint32_t y) { return x * 0x020301u + y * 0x010005u; });
  return std::string(b.begin(), b.end());
}

class ExportPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ExportPicture, EqualsTheViewersScreen) {
  const PictureCase& c = GetParam();
  e2e::Scratch pack, out;
  const fs::path file = pack.Write(c.name, c.bytes);
  ASSERT_EQ(Export({"--export=" + (out / "x.png").string(), file.string()}, out.path()).status, 0);
  e2e::Session s;
  s.OpenLastEntry().Wait(3000).Screenshot("shown").Key("Esc").Wait(1000).Key("Esc").WaitExit(8000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const Rgb exported = ReadPng(out / "x.png"), shown = s.png("shown");
  EXPECT_EQ(exported.width, c.width);
  EXPECT_EQ(exported.height, c.height);
  EXPECT_TRUE(exported.pixels == shown.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportPicture,
    ::testing::Values(PictureCase{"SCENE.RIP",
                                  "!|S0104|B0A0AHH99|c0E|L00000Z0Z|c0C|C5050200|@1010hello\r\n",
                                  640, 350},
                      PictureCase{"PHOTO.GIF", GifBytes(), 640, 480},
                      PictureCase{"SMALL.PNG", SmallPng(), 640, 480}),
    [](const auto& param) { return std::string(param.param.name).substr(6); });

// A picture taller than the screen is exported whole, 640 wide: its top is
// the first screen, its bottom the screen at the end of the glide.
// The other text formats export at their own size: a narrow XBin at its
// width of 8-pixel cells and its height of its own font, blank lines and all;
// a BinaryText at the width its SAUCE gives.
TEST(Export, OtherTextFormatsAtTheirOwnSize) {
  e2e::Scratch pack, out;
  std::string xb = std::string("XBIN\x1a") + '\x1a' + '\0' + '\x0c' + '\0' + '\x08' + '\x02';
  xb += std::string(256 * 8, '\x0f') + "Q" + '\x1f';  // one cell, then blank lines
  std::string bin;
  for (int i = 0; i < 100 * 3; ++i) bin += std::string("\xdb") + static_cast<char>(i % 16);
  std::string sauce = "SAUCE00" + std::string(87, ' ');
  sauce += std::string(1, '\x05') + '\x32' + std::string(8, '\0') + '\0' + '\x02';
  sauce += std::string(128 - sauce.size(), '\0');
  const struct {
    std::string name, bytes;
    unsigned width, height;
  } cases[] = {
      {"NARROW.XB", xb, 26 * 8, 12 * 8},
      {"WIDE.BIN", bin + "\x1a" + sauce, 100 * 8, 3 * 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = pack.Write(c.name, c.bytes);
    ASSERT_EQ(Export({"--export=" + (out / "x.png").string(), file.string()}, out.path()).status,
              0);
    const Rgb png = ReadPng(out / "x.png");
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
  }
}

TEST(Export, TallPictureWholeAsItScrolls) {
  e2e::Scratch pack, out;
  const gif::test_support::Bytes png = gif::test_support::RgbPng(
      2000, 3000, [](std::uint32_t x, std::uint32_t y) { return (x * 7 + y * 5) * 0x010203u; });
  const fs::path file = pack.Write("TALL.PNG", std::string(png.begin(), png.end()));
  ASSERT_EQ(Export({"--export=" + (out / "x.png").string(), file.string()}, out.path()).status, 0);
  e2e::Session s;
  s.OpenLastEntry().Wait(3000).Screenshot("top").Key("End").Wait(4000).Screenshot("bottom");
  s.Key("Esc").Wait(1000).Key("Esc").WaitExit(8000);
  const e2e::Result r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const Rgb whole = ReadPng(out / "x.png"), top = s.png("top"), bottom = s.png("bottom");
  ASSERT_EQ(whole.width, 640u);
  ASSERT_EQ(whole.height, 960u);
  const std::size_t screen = 640u * 480u * 3u;
  ASSERT_EQ(top.pixels.size(), screen);
  ASSERT_EQ(bottom.pixels.size(), screen);
  EXPECT_TRUE(std::equal(top.pixels.begin(), top.pixels.end(), whole.pixels.begin()));
  EXPECT_TRUE(std::equal(bottom.pixels.begin(), bottom.pixels.end(),
                         whole.pixels.begin() + static_cast<long>(screen)));
}

// Several files into a folder, two processes at a time: the same pictures as
// one at a time.
TEST(Export, BatchIntoAFolderEqualsSingleExports) {
  e2e::Scratch pack, out;
  const fs::path a = pack.Write("A.ANS", GeneratedAnsi(30)), b = pack.Write("B.GIF", GifBytes());
  fs::create_directory(out / "all");
  const e2e::Result r = Export(
      {"--export=" + (out / "all").string() + "/", "-j", "2", a.string(), b.string()}, out.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress line when standard error is not a terminal
  for (const fs::path& f : {a, b}) {
    const fs::path one = out / (f.filename().string() + ".one.png");
    ASSERT_EQ(Export({"--export=" + one.string(), f.string()}, out.path()).status, 0);
    EXPECT_EQ(e2e::ReadFile(out / "all" / (f.filename().string() + ".png")), e2e::ReadFile(one));
  }
}

// One process exports a batch one machine after another: every picture is
// byte for byte its single export, also right after a file that changed the
// palette, the stroked font, the text font, the drawing colour, the mode or
// the blink.
TEST(Export, OneProcessResetsTheMachineBetweenFiles) {
  e2e::Scratch pack, out;
  const std::vector<fs::path> files = {
      pack.Write("A.RIP",
                 "!|Q0F0E0D0C0B0A09080706050403020100|Y02000400|c0A|@1010styled|Y00000100"
                 "|c05|B105AHH90\r\n"),
      pack.Write("B.RIP", "!|@2020plain|L00000Z0Z\r\n"),
      pack.Write("C.ANS", GeneratedAnsi(30)),
      pack.Write("D.GIF", GifBytes()),
      pack.Write("E.ANS", "\x1b[?33h\x1b[5;41mice\r\n"),
      pack.Write("F.ANS", "\x1b[5;41mblink\x1b[0m plain\r\n"),
      pack.Write("G.ANS", GeneratedAnsi(3)),
      pack.Write("H.XB", OwnFontXBin()),
      pack.Write("I.ANS", "\x1b[1;31mAAAA\x1b[0m\r\n"),
  };
  fs::create_directory(out / "all");
  std::vector<std::string> args = {"--export=" + (out / "all").string() + "/", "-j", "1"};
  for (const fs::path& f : files) args.push_back(f.string());
  const e2e::Result r = Export(args, out.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> pictures;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const fs::path one = out / (f.filename().string() + ".one.png");
    ASSERT_EQ(Export({"--export=" + one.string(), f.string()}, out.path()).status, 0);
    const std::string batch = e2e::ReadFile(out / "all" / (f.filename().string() + ".png"));
    EXPECT_EQ(batch, e2e::ReadFile(one));
    pictures.insert(batch);
  }
  EXPECT_EQ(pictures.size(), files.size()) << "every file its own picture";
}

// A batch passes over a tune with one line and still succeeds when every
// file with a picture was written; a real failure in it still fails it.
TEST(Export, BatchSkipsATuneAndFailsOnlyOnRealFailures) {
  e2e::Scratch pack, out;
  const fs::path art = pack.Write("ART.ANS", "hello\r\n");
  const fs::path tune = pack.Write("SONG.MOD", std::string(1084, '\0'));
  fs::create_directory(out / "all");
  const std::string into = "--export=" + (out / "all").string() + "/";
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    const e2e::Result r = Export({into, "-j", jobs, tune.string(), art.string()}, out.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quillbeam: " + tune.string() + ": a tune has no picture; skipped\n");
    EXPECT_TRUE(fs::exists(out / "all" / "ART.ANS.png"));
    EXPECT_FALSE(fs::exists(out / "all" / "SONG.MOD.png"));
    fs::remove(out / "all" / "ART.ANS.png");
  }
  const e2e::Result r =
      Export({into, tune.string(), (pack / "NONE.ANS").string(), art.string()}, out.path());
  EXPECT_EQ(r.status, 66) << r.err;
}

// A signal to the batch reaches every worker: each finishes the picture it
// writes and writes no other, so the folder holds only whole PNGs, and the
// batch ends with the signal's status once its workers have.
TEST(Export, ASignalStopsTheBatchWithWholePicturesOnly) {
  e2e::Scratch pack, out;
  std::vector<std::string> args = {"--export=" + (out / "all").string() + "/", "-j", "4"};
  for (int i = 0; i < 60; ++i)
    args.push_back(pack.Write("F" + std::to_string(i) + ".ANS", GeneratedAnsi(1500)).string());
  fs::create_directory(out / "all");
  e2e::Conditions when;
  when.signal = SIGTERM;
  when.signal_when = [&] { return !fs::is_empty(out / "all"); };  // some pictures are done
  const e2e::Result r = e2e::Run(QB_QUILLBEAM, args, "", out.path(), when);
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  auto names = [&] {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(out / "all")) n.insert(e.path().filename());
    return n;
  };
  const std::set<std::string> left = names();
  EXPECT_GT(left.size(), 0u);
  EXPECT_LT(left.size(), 60u) << "the batch went on";
  for (const std::string& name : left) {
    ASSERT_TRUE(name.ends_with(".ANS.png")) << name << " left behind";
    EXPECT_GT(ReadPng(out / "all" / name).width, 0u) << name;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(names(), left) << "a worker went on writing";
}

// Refusals: one line naming the program, the status, and no file written.
TEST(Export, RefusalsWriteNothing) {
  e2e::Scratch pack, out;
  const std::string art = pack.Write("ART.ANS", "hello\r\n").string();
  const std::string tune = pack.Write("SONG.MOD", std::string(1084, '\0')).string();
  const std::string o = out.path().string();
  // An output that is an input under another name, through a hard link.
  const std::string kept = pack.Write("KEPT.ANS", "kept\r\n").string();
  fs::create_directory(pack / "linked");
  fs::create_hard_link(kept, pack / "linked" / "ART.ANS.png");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--export=" + o + "/a.jpg", art}, 64},                   // not a PNG
      {{"--export=" + o + "/a.png", art, art}, 64},              // several files, one PNG
      {{"--export=" + o + "/a.png"}, 64},                        // no file
      {{"--export=" + o + "/a.png", tune}, 64},                  // a tune has no picture
      {{"--export=" + o + "/a.png", o + "/NONE.ANS"}, 66},       // no such input
      {{"--export=" + o + "/a.png", pack.path().string()}, 66},  // a folder is no file
      {{"--export=" + o + "/none/a.png", art}, 73},              // no folder to write into
      {{"--export=" + o + "/none/", art}, 73},
      {{"--export=" + pack.path().string() + "/", art, pack.Write("ART.ANS.png", "x").string()},
       64},  // an output would replace an input
      {{"--export=" + (pack / "linked").string() + "/", art, kept}, 64},
      {{"--export=" + o + "/a.png", "-j", "0", art}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    const e2e::Result r = Export(c.args, out.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.err.starts_with("quillbeam: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(fs::is_empty(out.path()));
  }
  EXPECT_EQ(e2e::ReadFile(pack / "ART.ANS.png"), "x");
  EXPECT_EQ(e2e::ReadFile(kept), "kept\r\n");
}

}  // namespace
