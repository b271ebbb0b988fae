// The demo pack as a ZIP made at test time, browsed from inside it: every
// viewer shows what it shows for the unpacked folder; and the PATH argument
// (folder, archive, file, missing, too deep, a switch).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e.h"
#include "pc/dos/archive_test_support.h"

namespace {

namespace archives = pc::archive::test_support;

const char* const kDemo[] = {"BEAMTUNE.MOD", "DUSK.GIF", "QUILL.ANS"};

class ArchiveE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<archives::File> files;
    for (const char* name : kDemo) {
      std::ifstream in(std::string(QB_SOURCE_DIR "/demo/") + name, std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), {}};
      ASSERT_FALSE(bytes.empty()) << name;
      root_.Write(std::string("DEMO/") + name, bytes);
      files.push_back({name, bytes});
    }
    root_.Write("DEMO.ZIP", archives::Make(archives::Format::kZip, files));
  }

  // Runs with the scratch folder as C: and `path` (below it) as PATH.
  e2e::Result Run(const std::string& path, const e2e::Session& script,
                  std::vector<std::string> args = {"/nosound"}) {
    args.insert(args.begin(), {"--drive=C=" + root_.path().string(), "--adlib=none"});
    if (!path.empty()) args.insert(args.begin() + 2, (root_ / path).string());
    return script.Run(args, root_.path());
  }

  e2e::Scratch root_;
};

TEST_F(ArchiveE2E, ViewersShowTheSameInsideTheZipAsInTheFolder) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(kDemo[k]);
    const bool graphics = k == 1;
    std::string views[2][2];
    for (int z = 0; z < 2; ++z) {
      e2e::Session s;
      s.Wait(2500).Keys("Down", 4 + k, 100).Key("Enter").Wait(4000);
      graphics ? s.Vram("viewer") : s.Text("viewer");
      s.Key("Esc").Wait(2500).Text("list");
      auto r = Run(z ? "DEMO.ZIP" : "DEMO", s);
      EXPECT_EQ(r.status, 75) << r.err;  // still running at the script's end
      views[z][0] = graphics ? s.vram("viewer") : s.text("viewer");
      views[z][1] = s.text("list");
    }
    ASSERT_GT(views[0][0].size(), 30000u);
    if (graphics) {
      EXPECT_TRUE(views[0][0] == views[1][0]) << "the pictures differ";
    } else {
      // Only the directory line (row 17, which the MOD screen keeps) differs.
      for (int row = 1; row <= 25; ++row) {
        if (row == 17) continue;
        EXPECT_EQ(e2e::TextAt(views[0][0], row, 1, 80), e2e::TextAt(views[1][0], row, 1, 80));
      }
    }
    for (int row = 18; row <= 23; ++row)
      EXPECT_EQ(e2e::TextAt(views[0][1], row, 1, 80), e2e::TextAt(views[1][1], row, 1, 80));
  }
}

TEST_F(ArchiveE2E, DotDotLeavesTheArchive) {
  e2e::Session s;
  s.Wait(2500).Key("Down", 3).Wait(300).Key("Enter").Wait(1500).State("s").Text("t");
  auto r = Run("DEMO.ZIP", s);
  e2e::Json state = s.state("s");
  EXPECT_EQ(state["current_directories"]["C"].str(), "C:\\");
  const std::string text = s.text("t");
  bool listed = false;
  for (int row = 18; row <= 23; ++row)
    listed =
        listed || e2e::TextAt(text, row, 1, 80).find("DEMO.ZIP     Directory") != std::string::npos;
  EXPECT_TRUE(listed) << r.err;
}

// PATH, the first argument that is neither a host option nor one of the
// program's switches, before or after them; one that names nothing is an
// error of one line (status 66), the program never started.
TEST_F(ArchiveE2E, WhereThePathArgumentStarts) {
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += std::string(8, static_cast<char>('a' + i)) + "/";
  root_.Write(deep + "x.ans", "x");
  struct Case {
    std::string path;
    std::vector<std::string> args;
    int status;
    std::string cwd, stderr_has, screen_has;
    bool switch_first = false;  // args before the path
  };
  const Case cases[] = {
      {"DEMO", {"/nosound"}, 75, "C:\\DEMO", "", "BEAMTUNE.MOD"},
      {"DEMO.ZIP", {"/nosound"}, 75, "C:\\DEMO.ZIP", "", "BEAMTUNE.MOD"},
      // A file is opened as by Enter; the screen is the pack's own art.
      {"DEMO/QUILL.ANS", {"/nosound"}, 75, "C:\\DEMO", "", "quillbeam crew"},
      // As DOS would see it: a file, opened in its folder.
      {"DEMO.ZIP", {"--archives=files", "/nosound"}, 75, "C:\\", "", ""},
      {"DEMO", {"/nosound"}, 75, "C:\\DEMO", "", "BEAMTUNE.MOD", true},
      {"DEMO", {"/NOSOUND"}, 75, "C:\\DEMO", "", "BEAMTUNE.MOD", true},
      {"NOPE", {}, 66, "", "NOPE: no such file or folder", ""},
      {"NOPE", {"/nosound"}, 66, "", "NOPE: no such file or folder", "", true},
      {"NOPE", {"/nosound"}, 66, "", "NOPE: no such file or folder", ""},
      {deep, {}, 64, "", "deeper than a DOS path of 66 characters", ""},
      {"", {"/nosound"}, 75, "C:\\", "", "DEMO.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    e2e::Session s;
    s.Wait(3000).State("s").Text("t");
    std::vector<std::string> args = c.args;
    if (c.switch_first) args.push_back((root_ / c.path).string());
    auto r = Run(c.switch_first ? "" : c.path, s, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.stderr_has.empty()) {
      EXPECT_NE(r.err.find(c.stderr_has), std::string::npos) << r.err;
    }
    if (c.status == 64 || c.status == 66) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      continue;
    }
    EXPECT_EQ(s.state("s")["current_directories"]["C"].str(), c.cwd);
    const std::string text = s.text("t");
    bool shown = false;
    for (int row = 1; row <= 25; ++row)
      shown = shown || e2e::TextAt(text, row, 1, 80).find(c.screen_has) != std::string::npos;
    EXPECT_TRUE(shown) << c.screen_has;
  }
}

}  // namespace
