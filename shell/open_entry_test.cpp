// Enter on drive and directory entries, over a temporary host tree.
#include "shell/open_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "shell/browser.h"
#include "shell/main_flow.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

class OpenEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ResetShell();
    root_ = fs::temp_directory_path() /
            ("qb_open_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* dir : {"c/art/sub", "a", "z/deep"}) fs::create_directories(root_ / dir);
    auto& cfg = pc::config();
    cfg = pc::Config{};
    cfg.drives[2] = root_ / "c";
    cfg.drives[25] = root_ / "z";
    cfg.host_cwd = root_ / "c/art";
    for (int d = 2; d < 26; ++d) shell::DriveDirectory(d) = " ";
  }
  // Resets the machine (and its drives) once; the Enters then follow each
  // other on it.
  void Boot() { machine_ = std::make_unique<pc::test_support::ScriptedHost>(); }
  void TearDown() override {
    pc::config() = pc::Config{};
    fs::remove_all(root_);
  }
  // Enter on the entry named `name` of a freshly scanned list.
  int Enter(const std::string& name) {
    return machine_->Run([&] {
      console::Init();
      int cursorEntry = 1, cursorRow = 1;
      for (int n = 1; n <= shell::EntryCount; ++n)
        if (shell::FileList[n].name == name) cursorEntry = n;
      cursorRow = std::min(cursorEntry, 6);
      shell::OpenEntry(cursorEntry, cursorRow);
      EXPECT_EQ(cursorEntry, 1);
      EXPECT_EQ(cursorRow, 1);
    });
  }
  static std::string Current() {
    std::string dir;
    EXPECT_EQ(pc::dos::GetCurrentDirectory(-1, dir), pc::dos::Error::kNone);
    return dir;
  }
  static bool Listed(const std::string& name) {
    for (int n = 1; n <= shell::EntryCount; ++n)
      if (shell::FileList[n].name == name) return true;
    return false;
  }

  fs::path root_;
  std::unique_ptr<pc::test_support::ScriptedHost> machine_;
};

TEST_F(OpenEntryTest, DirectoryThatVanishedRebuildsTheListInPlace) {
  Boot();
  shell::RebuildList();
  ASSERT_TRUE(Listed("SUB"));
  fs::remove_all(root_ / "c/art/sub");
  EXPECT_EQ(Enter("SUB"), 0);
  EXPECT_EQ(Current(), "C:\\ART");
  EXPECT_FALSE(Listed("SUB"));
  EXPECT_TRUE(Listed(".."));
}

// The folder on show (or a drive's remembered one) deleted meanwhile: Enter
// rebuilds the list at its nearest ancestor instead of ending the program.
TEST_F(OpenEntryTest, AFolderDeletedWhileShownGivesWayToItsNearestAncestor) {
  struct Case {
    const char* entry;
    const char* deleted;
    const char* now_in;
  } cases[] = {
      {"SUB", "c/art", "C:\\"},
      {"C:", "c/art", "C:\\"},
      {"Z:", "z/deep", "Z:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    for (const char* dir : {"c/art/sub", "z/deep"}) fs::create_directories(root_ / dir);
    for (int d = 2; d < 26; ++d) shell::DriveDirectory(d) = " ";
    Boot();
    ASSERT_EQ(pc::dos::ChangeDirectory("Z:\\DEEP"), pc::dos::Error::kNone);
    ASSERT_EQ(pc::dos::ChangeDirectory("C:\\ART"), pc::dos::Error::kNone);
    shell::RebuildList();
    fs::remove_all(root_ / c.deleted);
    EXPECT_EQ(Enter(c.entry), 0);
    EXPECT_EQ(Current(), c.now_in);
    EXPECT_TRUE(Listed("Z:"));
  }
}

TEST_F(OpenEntryTest, DrivesAndTheirFirstDirectories) {
  Boot();
  ASSERT_EQ(pc::dos::ChangeDirectory("Z:\\DEEP"), pc::dos::Error::kNone);
  ASSERT_EQ(pc::dos::ChangeDirectory("C:\\ART"), pc::dos::Error::kNone);
  shell::RebuildList();
  ASSERT_EQ(shell::LastDrive, 'Z');
  struct Case {
    const char* entry;
    const char* now_in;
  } cases[] = {
      {"A:", "C:\\ART"},   // no disk in the floppy drive
      {"D:", "C:\\ART"},   // listed, but no such drive
      {"Z:", "Z:\\DEEP"},  // far drives are remembered too
      {"..", "Z:\\"},     {"C:", "C:\\ART"},
      {"Z:", "Z:\\"},  // the second visit keeps the first record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_EQ(Enter(c.entry), 0);
    EXPECT_EQ(Current(), c.now_in);
    EXPECT_TRUE(shell::DriveSwitching == (c.entry[1] == ':'));
  }
  EXPECT_EQ(shell::DriveDirectory(25), "Z:\\DEEP");
  EXPECT_EQ(shell::DriveDirectory(2), "C:\\ART");
  EXPECT_EQ(shell::DriveDirectory(3), " ");
}

TEST_F(OpenEntryTest, FloppyWithADisk) {
  pc::config().drives[0] = root_ / "a";
  Boot();
  shell::RebuildList();
  ASSERT_EQ(Enter("A:"), 0);
  EXPECT_EQ(Current(), "A:\\");
}

// The viewer for each name: the scene's text formats go to the text viewer
// like ANSI, which tells them apart by their bytes.
TEST(KindOfFile, ByExtension) {
  using shell::FileKind;
  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"ART.ANS", FileKind::kText}, {"ART.XB", FileKind::kText},   {"ART.BIN", FileKind::kText},
      {"ART.ADF", FileKind::kText}, {"ART.IDF", FileKind::kText},  {"ART.PCB", FileKind::kText},
      {"ART.TND", FileKind::kText}, {"ART.AVT", FileKind::kText},  {"SCENE.RIP", FileKind::kRip},
      {"PIC.GIF", FileKind::kGif},  {"SONG.MOD", FileKind::kMod},  {"ARTXB", FileKind::kOther},
      {"XB", FileKind::kOther},     {"ART.EXE", FileKind::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::KindOfFile(c.name), c.kind) << c.name;
}

}  // namespace

TEST(KindOfFile, ByTheLastThreeCharactersOrATrackerExtension) {
  using shell::FileKind;
  const std::pair<const char*, FileKind> cases[] = {
      {"A.ANS", FileKind::kText},
      {"XNFO", FileKind::kText},
      {"A.RIP", FileKind::kRip},
      {"A.GIF", FileKind::kGif},
      {"A.MOD", FileKind::kMod},
      {"XMOD", FileKind::kMod},
      {"A.S3M", FileKind::kMod},
      {"A.XM", FileKind::kMod},
      {"A.IT", FileKind::kMod},
      {"A.669", FileKind::kMod},
      {"A.MTM", FileKind::kMod},
      {"XS3M", FileKind::kOther},
      {"A.EXE", FileKind::kOther},
      {"IT", FileKind::kOther},
      {"A.PNG", FileKind::kPicture},
      {"A.JPG", FileKind::kPicture},
      {"PHOTO~1.JPE", FileKind::kPicture},
  };
  for (auto [name, kind] : cases) EXPECT_EQ(shell::KindOfFile(name), kind) << name;
}
