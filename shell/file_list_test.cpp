// The list scans over a temporary host tree.
#include "shell/file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "gif/picture_test_support.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "shell/browser.h"
#include "shell/main_flow.h"
#include "sound/tracker_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Sauce(std::string_view title, std::string_view author, std::string_view id = "SAUCE") {
  std::string r(128, '\0');
  r.replace(0, id.size(), id);
  r.replace(5, 2, "00");
  r.replace(7, title.size(), title);
  r.replace(42, author.size(), author);
  return r;
}

// A GIF header: signature, width, height, packed fields.
std::string GifHeader(unsigned width, unsigned height, unsigned packed,
                      std::string_view sig = "GIF89a") {
  std::string h(sig);
  for (unsigned v : {width, height}) {
    h += static_cast<char>(v & 0xFF);
    h += static_cast<char>(v >> 8);
  }
  h += static_cast<char>(packed);
  return h;
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ResetShell();
    root_ = fs::temp_directory_path() /
            ("qb_scan_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "c");
  }
  void TearDown() override {
    pc::config() = pc::Config{};
    fs::remove_all(root_);
  }
  fs::path C() const { return root_ / "c"; }
  void Put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Maps C: (and the given extra letters) and starts in `cwd`.
  void Start(const fs::path& cwd, std::string_view extra_drives = "") {
    auto& cfg = pc::config();
    cfg = pc::Config{};
    cfg.drives[2] = C();
    for (char letter : extra_drives) {
      fs::create_directories(root_ / std::string(1, letter));
      cfg.drives[letter - 'A'] = root_ / std::string(1, letter);
    }
    cfg.host_cwd = cwd;
    pc::dos::Init();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int n = 1; n <= shell::EntryCount; ++n) out.push_back(shell::FileList[n].name);
    return out;
  }
  static const shell::FileEntry* Entry(const std::string& name) {
    for (int n = 1; n <= shell::EntryCount; ++n)
      if (shell::FileList[n].name == name) return &shell::FileList[n];
    return nullptr;
  }

  fs::path root_;
};

TEST_F(ScanTest, DrivesThenDirectoriesThenFilesInSearchOrder) {
  Put(C() / "art" / "b.ans", "x");
  Put(C() / "art" / "a.ans", "x");
  fs::create_directories(C() / "art" / "zeta");
  fs::create_directories(C() / "art" / "alpha");
  Start(C() / "art", "E");  // D: is not mapped and is listed all the same
  shell::RebuildList();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A:", "B:", "C:", "D:", "E:", "..", "ALPHA", "ZETA",
                                               "A.ANS", "B.ANS"}));
  EXPECT_EQ(shell::LastDrive, 'E');
  for (int n = 1; n <= shell::EntryCount; ++n) {
    const auto& e = shell::FileList[n];
    EXPECT_EQ(e.tag, ' ') << e.name;
    EXPECT_EQ(e.description, n <= 5 ? "Drive" : n <= 8 ? "Directory" : "") << e.name;
    EXPECT_EQ(e.author, "") << e.name;
  }
  EXPECT_EQ(shell::TagCounter, 0x61);
  // The scan leaves the current directory where it was.
  std::string dir;
  EXPECT_EQ(pc::dos::GetCurrentDirectory(-1, dir), pc::dos::Error::kNone);
  EXPECT_EQ(dir, "C:\\ART");

  // The root directory has no way up.
  Start(C());
  shell::RebuildList();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A:", "B:", "C:", "ART"}));
}

TEST_F(ScanTest, AThousandFilesAreListedInSearchOrder) {
  std::vector<std::string> want = {"A:", "B:", "C:"};
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "F" + std::to_string(10000 + i) + ".TXT";
    Put(C() / name, "x");
    want.push_back(name);
  }
  Start(C());
  shell::RebuildList();
  EXPECT_EQ(Names(), want);
  EXPECT_EQ(shell::NotListed, 0);
}

TEST_F(ScanTest, TheListHolds4096EntriesAndCountsTheRest) {
  // Five drives and twenty directories leave room for 4071 of 5000 files.
  for (int i = 0; i < 20; ++i) fs::create_directories(C() / ("d" + std::to_string(100 + i)));
  for (int i = 0; i < 5000; ++i) Put(C() / ("f" + std::to_string(10000 + i) + ".txt"), "x");
  Start(C(), "DE");
  shell::RebuildList();
  ASSERT_EQ(shell::EntryCount, shell::kMaxEntries);
  EXPECT_EQ(shell::FileList[25].name, "D119");
  EXPECT_EQ(shell::FileList[26].name, "F10000.TXT");
  EXPECT_EQ(shell::FileList[4096].name, "F14070.TXT");
  EXPECT_EQ(shell::NotListed, 929);

  // Directories alone can fill the list too; the rest of them and the files
  // are counted.
  fs::remove_all(C());
  for (int i = 0; i < 4100; ++i) fs::create_directories(C() / ("d" + std::to_string(10000 + i)));
  Put(C() / "late.txt", "x");
  Start(C());
  shell::RebuildList();
  ASSERT_EQ(shell::EntryCount, shell::kMaxEntries);
  EXPECT_EQ(shell::FileList[4096].name, "D14092");
  EXPECT_EQ(shell::NotListed, 8);

  // A rebuild of a folder that fits forgets the count.
  fs::remove_all(C());
  Put(C() / "one.txt", "x");
  Start(C());
  shell::RebuildList();
  EXPECT_EQ(shell::EntryCount, 4);
  EXPECT_EQ(shell::NotListed, 0);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(ScanTest, DescriptionsFromSauceGifAndMod) {
  const std::string title35 = std::string("Acid Dreams") + std::string(24, ' ');
  const std::string title_nul = std::string("Zero") + std::string(31, '\0');
  const std::string gif_sauce = Sauce("Sauce title of a gif", "Someone");
  struct Case {
    const char* host_name;
    std::string bytes;
    const char* shown_as;
    std::string description, author;
  };
  const std::vector<Case> cases = {
      {"plain.ans", "no record here", "PLAIN.ANS", "", ""},
      {"s129.ans", "x" + Sauce(title35, "Zorvel"), "S129.ANS", title35,
       "Zorvel" + std::string(14, '\0')},
      {"s128.ans", Sauce("Lost", "Nobody"), "S128.ANS", "", ""},
      {"lower.ans", "x" + Sauce("Lower", "Case", "sauce"), "LOWER.ANS", "", ""},
      {"nul.ans", "x" + Sauce(title_nul, "A"), "NUL.ANS", title_nul, "A" + std::string(19, '\0')},
      {"longname-file.ans", "xx" + Sauce("Long", "Name"), "LONGNA~1.ANS",
       "Long" + std::string(31, '\0'), "Name" + std::string(16, '\0')},
      {"c0.gif", GifHeader(320, 200, 0xF0) + "rest", "C0.GIF", "320x200x2", ""},
      {"c7.gif", GifHeader(640, 480, 0x87), "C7.GIF", "640x480x256", ""},
      {"wide.gif", GifHeader(40000, 65535, 0x03), "WIDE.GIF", "40000x65535x16", ""},
      {"abcgif", GifHeader(1, 2, 0x01, "GIF87a"), "ABCGIF", "1x2x4", ""},
      {"sauced.gif", GifHeader(8, 8, 0x02) + gif_sauce, "SAUCED.GIF", "8x8x8", ""},
      {"logo.gif", "not a picture at all" + gif_sauce, "LOGO.GIF", "", ""},
      {"short.gif", GifHeader(8, 8, 0x02).substr(0, 10), "SHORT.GIF", "", ""},
      {"song.mod",
       "Cool Tune" + std::string(11, '\0') + std::string(200, 'p') + Sauce("T", "Mod author"),
       "SONG.MOD", "Cool Tune" + std::string(11, '\0'), ""},
      {"tiny.mod", std::string(19, 'm'), "TINY.MOD", "", ""},
      {"mod", std::string(40, 'm'), "MOD", std::string(20, 'm'), ""},  // the whole name is the kind
      {"tune.s3m", Text(sound::test_support::S3m("Scream tune")) + Sauce("T", "A"), "TUNE.S3M",
       "Scream tune", ""},
      {"tune.xm", Text(sound::test_support::Xm("Fast tune")), "TUNE.XM", "Fast tune", ""},
      {"tune.it", Text(sound::test_support::It("Impulse tune")), "TUNE.IT", "Impulse tune", ""},
      {"junk.xm", std::string(300, 'j'), "JUNK.XM", "", ""},
      {"photo.jpeg", Text(gif::test_support::Jpeg(48, 16, [](int, int) { return 0u; })),
       "PHOTO~1.JPE", "48 x 16", ""},
      {"pic.png",
       Text(gif::test_support::RgbPng(800, 2, [](std::uint32_t, std::uint32_t) { return 0u; })),
       "PIC.PNG", "800 x 2", ""},
      {"fake.jpg", "not a jpeg", "FAKE.JPG", "", ""},
  };
  for (const auto& c : cases) Put(C() / c.host_name, c.bytes);
  Start(C());
  shell::RebuildList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host_name);
    const auto* e = Entry(c.shown_as);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->description, c.description);
    EXPECT_EQ(e->author, c.author);
  }
}

TEST_F(ScanTest, FilesThatCannotBeOpenedGetNoDescription) {
  // Files of 4 GiB or more cannot be opened; sparse ones cost no space.
  for (const char* name : {"huge.gif", "huge.mod", "huge.ans"}) {
    Put(C() / name, "");
    fs::resize_file(C() / name, 0x100000000ull + 200);
  }
  Put(C() / "zlast.ans", "y" + Sauce("Still listed", "Me"));
  Start(C());
  shell::RebuildList();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A:", "B:", "C:", "HUGE.ANS", "HUGE.GIF", "HUGE.MOD",
                                               "ZLAST.ANS"}));
  for (int n = 4; n <= 6; ++n)
    EXPECT_EQ(shell::FileList[n].description, "") << shell::FileList[n].name;
  EXPECT_EQ(shell::FileList[7].description.substr(0, 12), "Still listed");
}

TEST_F(ScanTest, CorpusFolders) {
  const fs::path corpus = QB_CORPUS_DIR;
  if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus";
  const std::regex gif_text("[0-9]+x[0-9]+x(2|4|8|16|32|64|128|256)");
  for (const char* folder : {"ansi", "gif", "mod", "rip", "hsc"}) {
    SCOPED_TRACE(folder);
    auto& cfg = pc::config();
    cfg = pc::Config{};
    cfg.drives[2] = corpus;
    cfg.host_cwd = corpus / folder;
    pc::dos::Init();
    shell::RebuildList();
    ASSERT_GT(shell::EntryCount, 4);
    for (int n = 4; n <= shell::EntryCount; ++n) {
      const auto& e = shell::FileList[n];
      std::string kind = shell::LastThree(e.name);
      if (kind == "GIF") {
        EXPECT_TRUE(std::regex_match(std::string(e.description), gif_text))
            << e.name << ": " << e.description;
      }
      if (kind == "MOD") {
        EXPECT_EQ(e.description.size(), 20u) << e.name;
      }
    }
  }
}

TEST(LastThree, UpperCasesTheLastThreeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"LOGO.GIF", "GIF"}, {"abcgif", "GIF"}, {"x.Mod", "MOD"},
      {"AB", ""},          {"", ""},          {"RIP", "RIP"}};
  for (auto [name, want] : cases) EXPECT_EQ(shell::LastThree(name), want) << name;
}

}  // namespace
