// The RIP viewer opened from the browser: real scenes against another
// renderer's pictures, icons from files, the way back to the identical
// browser screen, and a display without EGA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = QB_CORPUS_DIR "/rip";

using e2e::ReadPng;
using e2e::Rgb;

// Share of equal pixels in the rectangle (inclusive corners).
double Agreement(const Rgb& a, const Rgb& b, unsigned x0 = 0, unsigned y0 = 0, unsigned x1 = 639,
                 unsigned y1 = 349) {
  if (a.width != 640 || a.height != 350 || b.width != 640 || b.height != 350) return 0;
  unsigned long same = 0, all = 0;
  for (unsigned y = y0; y <= y1; ++y)
    for (unsigned x = x0; x <= x1; ++x, ++all)
      same += std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
  return static_cast<double>(same) / static_cast<double>(all);
}

// With the scene as the last entry of the list: the browser's screen, then
// the scene, then the screen after Esc. Palette writes wait for the retrace,
// so scenes that animate the palette take a few seconds.
std::string ViewLastEntry(const e2e::Scratch& out) {
  return "wait 2500\nkey End\nwait 300\n"
         "dump-text " +
         (out / "list.bin").string() +
         "\n"
         "dump-state " +
         (out / "list.json").string() +
         "\n"
         "key Enter\nwait 8000\n"
         "screenshot " +
         (out / "scene.png").string() +
         "\n"
         "dump-vram " +
         (out / "vram.bin").string() +
         "\n"
         "dump-state " +
         (out / "scene.json").string() +
         "\n"
         "key Esc\nwait 1000\n"
         "dump-text " +
         (out / "back.bin").string() +
         "\n"
         "dump-state " +
         (out / "back.json").string() +
         "\n"
         "key Esc\nwait-exit 10000\n";
}

e2e::Result RunPack(const e2e::Scratch& pack, const std::string& script,
                    std::vector<std::string> args = {}) {
  args.push_back("--drive=C=" + pack.path().string());
  args.push_back("--adlib=none");
  return e2e::RunQuillbeam(args, script, pack.path());
}

TEST(RipViewer, CorpusSceneFromTheBrowserAndBackToTheSameScreen) {
  if (!fs::exists(kCorpus / "CITY.RIP")) GTEST_SKIP() << "no corpus";
  e2e::Scratch pack, out;
  pack.Write("ABOUT.NFO", "An art pack.\r\n");
  fs::create_symlink(kCorpus / "CITY.RIP", pack / "CITY.RIP");
  const e2e::Result r = RunPack(pack, ViewLastEntry(out));
  ASSERT_EQ(r.status, 0) << r.err;

  const e2e::Json scene = e2e::ParseJson(e2e::ReadFile(out / "scene.json"));
  EXPECT_EQ(scene["mode"].integer(), 0x10);
  EXPECT_EQ(e2e::ReadFile(out / "vram.bin").size(), 640u * 350u);
  const double agreement = Agreement(ReadPng(out / "scene.png"), ReadPng(kCorpus / "ref/CITY.png"));
  EXPECT_GT(agreement, 0.995);

  EXPECT_TRUE(e2e::ReadFile(out / "back.bin") == e2e::ReadFile(out / "list.bin"));
  const e2e::Json list = e2e::ParseJson(e2e::ReadFile(out / "list.json"));
  const e2e::Json back = e2e::ParseJson(e2e::ReadFile(out / "back.json"));
  EXPECT_EQ(back["mode"].integer(), 3);
  EXPECT_FALSE(back["cursor"]["visible"].boolean());
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(back["attribute_palette"][i].integer(), list["attribute_palette"][i].integer());
}

TEST(RipViewer, CorpusIconsComeFromFilesBesideTheScene) {
  if (!fs::exists(kCorpus / "test/ICONS.RIP")) GTEST_SKIP() << "no corpus";
  e2e::Scratch pack, out;
  fs::create_symlink(kCorpus / "icons/CHESS.ICN", pack / "CHESS.ICN");
  fs::create_symlink(kCorpus / "test/ICONS.RIP", pack / "ICONS.RIP");
  const e2e::Result r = RunPack(pack, ViewLastEntry(out));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string icon = e2e::ReadFile(kCorpus / "icons/CHESS.ICN");
  ASSERT_GE(icon.size(), 4u);
  const unsigned w =
      (static_cast<unsigned char>(icon[0]) | static_cast<unsigned char>(icon[1]) << 8) + 1;
  const unsigned h =
      (static_cast<unsigned char>(icon[2]) | static_cast<unsigned char>(icon[3]) << 8) + 1;
  // The scene puts it at (144, 128); the other icons it names are missing.
  const Rgb ours = ReadPng(out / "scene.png"), theirs = ReadPng(kCorpus / "test/ICONS.png");
  EXPECT_EQ(Agreement(ours, theirs, 144, 128, 144 + w - 1, 128 + h - 1), 1.0);
}

TEST(RipViewer, AnEgaAdapterGetsTheSameScreen) {
  e2e::Scratch pack, out;
  pack.Write("DOT.RIP", "!|c0E|X0A0A|L00141414");
  const e2e::Result r = RunPack(pack, ViewLastEntry(out), {"--adapter=ega"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(e2e::ParseJson(e2e::ReadFile(out / "scene.json"))["mode"].integer(), 0x10);
  const std::string vram = e2e::ReadFile(out / "vram.bin");
  ASSERT_EQ(vram.size(), 640u * 350u);
  EXPECT_EQ(vram[10 * 640 + 10], 14);
  EXPECT_EQ(vram[40 * 640 + 20], 14);  // the line in colour 14 too
}

TEST(RipViewer, WithoutEgaTheProgramEndsWithStatus1) {
  e2e::Scratch pack, out;
  pack.Write("CITY.RIP", "!|c0E|X0A0A");
  const std::string script =
      "wait 2500\nkey End\nwait 300\nkey Enter\nwait-exit 5000\n"
      "dump-text " +
      (out / "text.bin").string() + "\n";
  const e2e::Result r = RunPack(pack, script, {"--adapter=cga"});
  ASSERT_EQ(r.status, 1) << r.err;
  const std::string text = e2e::ReadFile(out / "text.bin");
  int found = 0;
  for (int row = 1; row <= 25; ++row)
    if (e2e::TextAt(text, row, 1, 80).find("EGA not detected!") != std::string::npos) found = row;
  EXPECT_GT(found, 0);
}

// Every corpus scene shows and comes back; on average most pixels agree with
// the other renderer's pictures (its stroked fonts and fills differ).
TEST(RipViewer, CorpusScenes) {
  if (!fs::exists(kCorpus / "ref")) GTEST_SKIP() << "no corpus";
  double sum = 0;
  int scenes = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".RIP") continue;
    const fs::path ref = kCorpus / "ref" / (entry.path().stem().string() + ".png");
    SCOPED_TRACE(entry.path().filename().string());
    e2e::Scratch pack, out;
    fs::create_symlink(entry.path(), pack / "SCENE.RIP");
    const e2e::Result r = RunPack(pack, ViewLastEntry(out));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::ParseJson(e2e::ReadFile(out / "back.json"))["mode"].integer(), 3);
    if (!fs::exists(ref)) continue;
    sum += Agreement(ReadPng(out / "scene.png"), ReadPng(ref));
    ++scenes;
  }
  ASSERT_GT(scenes, 0);
  EXPECT_GT(sum / scenes, 0.75);
}

}  // namespace

// The background tune goes on while a scene is read and while it waits for
// Esc. Palette writes wait for the retrace, so a scene of many of them is
// still being read a second later (its last command is not yet done).
TEST(RipViewer, MusicPlaysOnDuringTheScene) {
  e2e::Scratch pack, out;
  std::string scene;
  // Reading takes virtual time only where the BIOS rings a bell (120 ms each).
  for (int i = 0; i < 8; ++i) scene += i % 2 ? "\a\r\n!|a0101\r\n" : "\a\r\n!|a0102\r\n";
  scene += "!|a021R\r\n";
  pack.Write("SCENE.RIP", scene);
  std::string script = "wait 2500\nkey End\nwait 300\nkey Enter\n";
  for (int k = 0; k < 4; ++k) {
    script += "wait " + std::string(k < 2 ? "350" : "700") + "\ndump-state " +
              (out / ("s" + std::to_string(k) + ".json")).string() + "\n";
    if (k == 1) script += "wait 6000\n";
  }
  script += "key Esc\nwait 1000\nkey Esc\nwait-exit 10000\n";
  const e2e::Result r =
      e2e::RunQuillbeam({"--drive=C=" + pack.path().string()}, script, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<e2e::Json> s;
  for (int k = 0; k < 4; ++k)
    s.push_back(e2e::ParseJson(e2e::ReadFile(out / ("s" + std::to_string(k) + ".json"))));
  // Reading: the last palette command is still to come.
  EXPECT_NE(s[1]["attribute_palette"][2].integer(), 63);
  EXPECT_GT(s[1]["opl_writes"].num(), s[0]["opl_writes"].num());
  // Waiting for Esc.
  EXPECT_EQ(s[2]["attribute_palette"][2].integer(), 63);
  EXPECT_EQ(s[3]["mode"].integer(), 0x10);
  EXPECT_GT(s[3]["opl_writes"].num(), s[2]["opl_writes"].num());
}
