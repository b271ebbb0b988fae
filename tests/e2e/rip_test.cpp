// The RIP viewer opened from the browser: real scenes against another
// renderer's pictures, icons from files, the way back to the identical
// browser screen, and a display without EGA.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;

// Opens RIP scenes from the browser's list and judges the result by screenshots, video memory,
// adapter state and exported pictures. The viewer tests build a scratch pack, run a key script
// over it and read the named snapshots after the run has ended. Corpus scenes are linked into the
// pack and compared with reference pictures by their share of equal pixels, while small scenes
// written in place test exact pixels, palette values and sound chip writes. One test skips the
// browser and exports the corpus in a single run to compare picture hashes. Tests that need the
// corpus skip themselves when it is absent.
const fs::path kCorpus = QB_CORPUS_DIR "/rip";

using e2e::ReadPng;
using e2e::Rgb;

// Share of equal pixels in the rectangle (inclusive corners).
double Agreement(const Rgb& a, const Rgb& b, unsigned x0 = 0, unsigned y0 = 0, unsigned x1 = 639,
                 unsigned y1 = 349) {
  // A picture of another size counts as no agreement at all. This also keeps the loops below
  // inside both pictures, since the default corners assume 640 x 350.
  if (a.width != 640 || a.height != 350 || b.width != 640 || b.height != 350) return 0;
  unsigned long same = 0, all = 0;
  // Both ends are included, so the default rectangle covers 640 * 350 = 224000 pixels. A pixel
  // counts as equal when its three colour bytes match.
  for (unsigned y = y0; y <= y1; ++y)
    for (unsigned x = x0; x <= x1; ++x, ++all)
      same += std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
  return static_cast<double>(same) / static_cast<double>(all);
}

// With the scene as the last entry of the list: the browser's screen, then
// the scene, then the screen after Esc. Palette writes wait for the retrace,
// so scenes that animate the palette take a few seconds.
e2e::Session ViewLastEntry() {
  // The script is only recorded here; RunPack plays it, and the snapshots are then read from the
  // same session by name. The first Esc leaves the scene and the second leaves the browser, so a
  // scene that fails to return shows up in the "back" snapshots or in the exit.
  e2e::Session s;
  s.Wait(2500).Key("End").Wait(300).Text("list").State("list");
  s.Key("Enter").Wait(8000).Screenshot("scene").Vram("scene").State("scene");
  s.Key("Esc").Wait(1000).Text("back").State("back").Key("Esc").WaitExit(10000);
  return s;
}

// Takes the arguments by value, so the drive and sound options are added to a copy. The scratch
// folder is both drive C and the last argument of the run.
e2e::Result RunPack(const e2e::Scratch& pack, const e2e::Session& script,
                    std::vector<std::string> args = {}) {
  args.push_back("--drive=C=" + pack.path().string());
  args.push_back("--adlib=none");
  return script.Run(args, pack.path());
}

TEST(RipViewer, CorpusSceneFromTheBrowserAndBackToTheSameScreen) {
  if (!fs::exists(kCorpus / "CITY.RIP")) GTEST_SKIP() << "no corpus";
  e2e::Scratch pack;
  const e2e::Session view = ViewLastEntry();
  pack.Write("ABOUT.NFO", "An art pack.\r\n");
  // The name must sort after ABOUT.NFO, because the script opens whichever entry End lands on.
  fs::create_symlink(kCorpus / "CITY.RIP", pack / "CITY.RIP");
  const e2e::Result r = RunPack(pack, view);
  ASSERT_EQ(r.status, 0) << r.err;

  const e2e::Json scene = view.state("scene");
  EXPECT_EQ(scene["mode"].integer(), 0x10);
  // The dump holds one byte per pixel in this mode, a colour number and not an RGB value.
  EXPECT_EQ(view.vram("scene").size(), 640u * 350u);
  const double agreement = Agreement(view.png("scene"), ReadPng(kCorpus / "ref/CITY.png"));
  // Fewer than 1120 of the 224000 pixels may differ.
  EXPECT_GT(agreement, 0.995);

  // Compares the whole dumps, so a change anywhere on the browser's screen fails, not just a
  // missing line.
  EXPECT_TRUE(view.text("back") == view.text("list"));
  const e2e::Json list = view.state("list");
  const e2e::Json back = view.state("back");
  EXPECT_EQ(back["mode"].integer(), 3);
  EXPECT_FALSE(back["cursor"]["visible"].boolean());
  // The scene may change the palette registers, so they are held against the browser's own values
  // from before it was opened.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(back["attribute_palette"][i].integer(), list["attribute_palette"][i].integer());
}

TEST(RipViewer, CorpusIconsComeFromFilesBesideTheScene) {
  if (!fs::exists(kCorpus / "test/ICONS.RIP")) GTEST_SKIP() << "no corpus";
  e2e::Scratch pack;
  const e2e::Session view = ViewLastEntry();
  // The icon lies in the same folder as the scene, and its name sorts before ICONS.RIP, which
  // leaves the scene as the last entry.
  fs::create_symlink(kCorpus / "icons/CHESS.ICN", pack / "CHESS.ICN");
  fs::create_symlink(kCorpus / "test/ICONS.RIP", pack / "ICONS.RIP");
  const e2e::Result r = RunPack(pack, view);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string icon = e2e::ReadFile(kCorpus / "icons/CHESS.ICN");
  ASSERT_GE(icon.size(), 4u);
  // The icon file starts with two 16-bit numbers, low byte first: width less one, then height less
  // one. Bytes 3F 00 would mean 64 pixels.
  const unsigned w =
      (static_cast<unsigned char>(icon[0]) | static_cast<unsigned char>(icon[1]) << 8) + 1;
  const unsigned h =
      (static_cast<unsigned char>(icon[2]) | static_cast<unsigned char>(icon[3]) << 8) + 1;
  // The scene puts it at (144, 128); the other icons it names are missing.
  const Rgb ours = view.png("scene"), theirs = ReadPng(kCorpus / "test/ICONS.png");
  // The corners are inclusive, hence the - 1: a width of 64 would cover columns 144 to 207.
  // Comparing with exactly 1.0 works because equal counts divide to 1.0 without rounding.
  EXPECT_EQ(Agreement(ours, theirs, 144, 128, 144 + w - 1, 128 + h - 1), 1.0);
}

TEST(RipViewer, AnEgaAdapterGetsTheSameScreen) {
  e2e::Scratch pack;
  const e2e::Session view = ViewLastEntry();
  // RIP numbers are two base-36 digits: 0E is colour 14, 0A is 10 and 14 is 40. This sets the
  // colour, puts a pixel at (10, 10) and draws a line from (0, 40) to (40, 40).
  pack.Write("DOT.RIP", "!|c0E|X0A0A|L00141414");
  const e2e::Result r = RunPack(pack, view, {"--adapter=ega"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(view.state("scene")["mode"].integer(), 0x10);
  const std::string vram = view.vram("scene");
  ASSERT_EQ(vram.size(), 640u * 350u);
  // Video memory is indexed as row * 640 + column, so this is the pixel at (10, 10).
  EXPECT_EQ(vram[10 * 640 + 10], 14);
  EXPECT_EQ(vram[40 * 640 + 20], 14);  // the line in colour 14 too
}

TEST(RipViewer, WithoutEgaTheProgramEndsWithStatus1) {
  e2e::Scratch pack;
  pack.Write("CITY.RIP", "!|c0E|X0A0A");
  e2e::Session s;
  // No Esc is sent: the program has to end by itself within the wait, and the text is taken from
  // the screen it leaves behind.
  s.OpenLastEntry().WaitExit(5000).Text("text");
  const e2e::Result r = RunPack(pack, s, {"--adapter=cga"});
  ASSERT_EQ(r.status, 1) << r.err;
  const std::string text = s.text("text");
  int found = 0;
  // Rows count from 1, so found stays 0 when no row holds the message.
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
    // Looks at the top folder only, and the match is case-sensitive.
    if (entry.path().extension() != ".RIP") continue;
    const fs::path ref = kCorpus / "ref" / (entry.path().stem().string() + ".png");
    SCOPED_TRACE(entry.path().filename().string());
    e2e::Scratch pack;
    const e2e::Session view = ViewLastEntry();
    // A fixed name inside the pack keeps the corpus file's own name out of the test.
    fs::create_symlink(entry.path(), pack / "SCENE.RIP");
    const e2e::Result r = RunPack(pack, view);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(view.state("back")["mode"].integer(), 3);
    // A scene without a reference picture must still run and return, but it stays out of the
    // average.
    if (!fs::exists(ref)) continue;
    sum += Agreement(view.png("scene"), ReadPng(ref));
    ++scenes;
  }
  // Guards the division below when no scene had a reference.
  ASSERT_GT(scenes, 0);
  EXPECT_GT(sum / scenes, 0.75);
}

// --rip=spec keeps the classic subset's pictures: every corpus scene's
// export, hashed (FNV-1a over its RGB pixels), as it was before the
// terminal's commands existed.
TEST(RipViewer, CorpusScenesKeepTheirPicturesInTheClassicSubset) {
  if (!fs::exists(kCorpus / "test")) GTEST_SKIP() << "no corpus";
  // Keys are scene names without .RIP. BUTTONS, TXT_VARS and w_HIDE share one hash, so these three
  // are expected to export identical pixels.
  const std::map<std::string, std::uint64_t> kBefore = {
      {"11FV", 0xb7a8031a55577b6full},     {"184", 0x9fe4522275f8f45bull},
      {"ACOMA", 0x8f518f9a5701484eull},    {"ANGEL", 0x1433ac07f43334baull},
      {"ART", 0xf7b883561b5a5564ull},      {"BAKER", 0x207989649f4d1c57ull},
      {"BALLOON", 0x783fe9241d823647ull},  {"BD-GHETO", 0x03cb375c09c27466ull},
      {"BEAR", 0x5134bbd98701f1adull},     {"BILL", 0x9057fdb313b4a179ull},
      {"BIMBO", 0xd379f3eb89dfaf46ull},    {"BULLETIN", 0x6d7e87dc09efe289ull},
      {"BUTFLY", 0x07f3113271e6b123ull},   {"BUTTONS", 0xb5e991a2d7110f83ull},
      {"CAPITOL", 0x8de7191461290b30ull},  {"CARN", 0xe2d738f7f5c3830aull},
      {"CAVE2", 0xe29589be6373ed36ull},    {"CITY", 0x0048529fed2c73c3ull},
      {"COVAI", 0x22fa7c576d10edafull},    {"C_WELL", 0x54cdad22a2c939a3ull},
      {"DON", 0x21db55cc0b9bc106ull},      {"DOORS", 0xd898c7d6b05ff51dull},
      {"DRAGON01", 0xf9b7427f98e456daull}, {"DRAGON02", 0x9d1b78ca8da35392ull},
      {"ENTRY2", 0xcd5aaa855684e297ull},   {"FELIX", 0x7c8d8760b39b164cull},
      {"FIERO", 0x18039e787c497ea4ull},    {"FILE5", 0x4cae93be3ccc6b6cull},
      {"FINISHLN", 0x8d0f8a9c3c2167b9ull}, {"FLIGHT", 0xf71b0be07df40ec6ull},
      {"FRACTMTN", 0x407fe8245e3fca4aull}, {"FS7_SHUT", 0x23a3bcac00a9b392ull},
      {"F_FILL1", 0xd19fb60ec574637aull},  {"F_FILL2", 0xdc217ecb483ed3d8ull},
      {"GARFIELD", 0xab5efd7ac18a01a0ull}, {"GFIELD2", 0xb1bd723cccf66dedull},
      {"GHOST", 0x058c13dee375e3a1ull},    {"GOODBYE", 0x7d641899d2e1555aull},
      {"HELLO2", 0x8bac5daa2975b49aull},   {"HOLLY", 0x8213554a274bb053ull},
      {"HOUND", 0xeb36be5d736db536ull},    {"ICONS", 0x97d69536f3e1314full},
      {"IRIS", 0x553503adbfa86165ull},     {"JDRAW", 0xc803f8449032ea2eull},
      {"JULY493", 0x73d1debcd10d2fa2ull},  {"LD-JIZZ1", 0xaebe841361d2318eull},
      {"LEAVES", 0x2d9b3dd5a7de2f66ull},   {"LIGHTHOS", 0x13e2ca1ba4d92327ull},
      {"LTHOUSE", 0xf023074d91485220ull},  {"L_LINE", 0x6ee16a941b31da67ull},
      {"L_LINE2", 0xc0a8c019b17df657ull},  {"MAIN5", 0x6e74f523dd1c79a3ull},
      {"MAMA", 0x3b2996605bc313beull},     {"MAYBE", 0x691613a1d870a564ull},
      {"MOTION", 0x2181e5d181bf3ad7ull},   {"MSG5", 0x21f2bf228b16f7f1ull},
      {"NEWMOUNT", 0x2e98aa210b0bab04ull}, {"NO-L", 0x3509818f9f6ef883ull},
      {"NOSHIT", 0x0ce5722c2440a668ull},   {"NOUVEAU", 0xfcf565e8fe929566ull},
      {"OPUS", 0x316ee5b8ebbfabc3ull},     {"PAPERCUT", 0xddd1cd6520fa2cdcull},
      {"PERSEID", 0x180e8b2f729d508dull},  {"PISANKI", 0x35b46b7dd577aef2ull},
      {"PLANE", 0x655ffc04fc2f078aull},    {"PMID1", 0xd18aa8d7b9046daaull},
      {"POSADA", 0xb738c08d179b3d19ull},   {"POSTRIP", 0x35aabf9eb228a96aull},
      {"PRELOG", 0x4056b020c1f3b30dull},   {"PUMPKIN", 0x1e4e23206da6cdc3ull},
      {"PZ-ANGEL", 0x40e111fed72a8f49ull}, {"PZ-RAZOR", 0x9441636e0560da07ull},
      {"QUESTION", 0xca257947f3cc9effull}, {"RIPDELIC", 0xe835182a67b79994ull},
      {"SBBS2", 0xcce62ba7470609d6ull},    {"SH", 0xd477f5eea723c5beull},
      {"SKATE", 0x5bf2c5a98fe28f81ull},    {"SOCCER", 0xefd3d378e3aa81f9ull},
      {"SPRING", 0x85e7574133a9c3ffull},   {"STEREO1", 0x6cb3609199fe738cull},
      {"STEREO2", 0x601eb9b9b256072bull},  {"STPATS95", 0x150d13500351035dull},
      {"SURFER1", 0xfbbbc096130d243aull},  {"SYSOP9", 0xff9fbb559f7c630eull},
      {"S_FILL", 0x14132a29f44c83f1ull},   {"TWEED_AD", 0xa704598b7e48b67dull},
      {"TXT_VARS", 0xb5e991a2d7110f83ull}, {"TXT_WIN", 0x5c907d37d281d09eull},
      {"UKIYOE", 0xe30c90e685b6a811ull},   {"VAL94", 0x04a024089ef49db8ull},
      {"VOTE", 0x3590c07650fcd196ull},     {"V_ARC", 0x08aa4dd6b2a89aeaull},
      {"WW02", 0xf0b64d61d67fae86ull},     {"XMAS-94", 0xcc2c2851fd4b4e53ull},
      {"Y_FONT", 0xd018cfcf0f6824a0ull},   {"ZIGPARTY", 0x63cfa6fc37dd4aa4ull},
      {"v_VIEW", 0x0ee76053223093d8ull},   {"w_HIDE", 0xb5e991a2d7110f83ull},
  };
  e2e::Scratch out;
  // The export target is a folder, given with a trailing slash; each picture is read back from it
  // as the scene's name plus .RIP.png.
  std::vector<std::string> args = {"--rip=spec", "--export=" + out.path().string() + "/"};
  for (const auto& [name, hash] : kBefore) {
    const fs::path scene = kCorpus / (name + ".RIP");
    // The top folder wins; a name not found there is taken from the test folder.
    args.push_back((fs::exists(scene) ? scene : kCorpus / "test" / (name + ".RIP")).string());
  }
  const e2e::Result r = e2e::Run(QB_QUILLBEAM, args, "", kCorpus);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& [name, hash] : kBefore) {
    const Rgb picture = ReadPng(out / (name + ".RIP.png"));
    std::uint64_t h = 1469598103934665603ull;
    // Exclusive-or comes before the multiplication, and the unsigned product wraps at 64 bits. The
    // table holds only for this start value, multiplier and order of bytes.
    for (unsigned char c : picture.pixels) h = (h ^ c) * 1099511628211ull;
    // A mismatch does not stop the loop, so one run lists all scenes whose pictures changed.
    EXPECT_EQ(h, hash) << name;
  }
}

}  // namespace

// The background tune goes on while a scene is read and while it waits for
// Esc. Palette writes wait for the retrace, so a scene of many of them is
// still being read a second later (its last command is not yet done).
TEST(RipViewer, MusicPlaysOnDuringTheScene) {
  e2e::Scratch pack;
  std::string scene;
  // Reading takes virtual time only where the BIOS rings a bell (120 ms each).
  for (int i = 0; i < 8; ++i) scene += i % 2 ? "\a\r\n!|a0101\r\n" : "\a\r\n!|a0102\r\n";
  // Sets palette entry 2 to 1R, which is 36 + 27 = 63 in base 36. Coming last, it marks the end of
  // reading: until it is done, entry 2 holds something else.
  scene += "!|a021R\r\n";
  pack.Write("SCENE.RIP", scene);
  e2e::Session script;
  script.OpenLastEntry();
  // Eight bells of 120 ms make about 960 ms of reading. The first two snapshots, 350 and 700 ms
  // after the opening, fall inside it; the extra 6000 ms puts the last two, at 7400 and 8100 ms,
  // well after it.
  for (int k = 0; k < 4; ++k) {
    script.Wait(k < 2 ? 350 : 700).State("s" + std::to_string(k));
    if (k == 1) script.Wait(6000);
  }
  script.Key("Esc").Wait(1000).Key("Esc").WaitExit(10000);
  // RunPack is not used because its --adlib=none would remove the card whose writes are counted
  // here.
  const e2e::Result r = script.Run({"--drive=C=" + pack.path().string()}, pack.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<e2e::Json> s;
  for (int k = 0; k < 4; ++k) s.push_back(script.state("s" + std::to_string(k)));
  // Reading: the last palette command is still to come.
  EXPECT_NE(s[1]["attribute_palette"][2].integer(), 63);
  // The count of chip writes grows only if the tune went on between the two snapshots.
  EXPECT_GT(s[1]["opl_writes"].num(), s[0]["opl_writes"].num());
  // Waiting for Esc.
  EXPECT_EQ(s[2]["attribute_palette"][2].integer(), 63);
  // The scene is still up at the last snapshot, so the writes counted next were made before Esc
  // and not by the browser.
  EXPECT_EQ(s[3]["mode"].integer(), 0x10);
  EXPECT_GT(s[3]["opl_writes"].num(), s[2]["opl_writes"].num());
}
