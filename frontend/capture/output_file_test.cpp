// Outputs replace an earlier file whole or leave it as it was, and leave no
// temporary behind either way.
#include "frontend/capture/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/cli/exit_codes.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

// Each test starts with a fresh folder holding only old.png, so a count of one entry means no
// temporary is left.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs apart; clearing the folder first removes what an
    // interrupted run with the same id left.
    dir_ = fs::temp_directory_path() / ("qb_output_file_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "old.png") << "the earlier file";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The names in the folder, sorted by the listing's order.
  std::size_t Entries() const {
    // The iterator skips only the dot and dot-dot entries, so hidden temporaries are counted.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST_F(OutputFileTest, ReplacedWholeOnlyWhenComplete) {
  struct Case {
    const char* name;
    bool commit, fail;
    const char* left;
  } cases[] = {
      {"committed", true, false, "new bytes"},
      {"a write failed", true, true, "the earlier file"},
      {"never finished", false, false, "the earlier file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The committed case leaves new bytes behind, so each case restores the old content.
    std::ofstream(dir_ / "old.png") << "the earlier file";
    {
      // The inner scope ends before the checks: the unfinished case relies on the destructor to
      // remove the temporary.
      OutputFile out;
      OutputError error;
      ASSERT_TRUE(out.Create((dir_ / "old.png").string(), error));
      EXPECT_NE(out.write_path(), (dir_ / "old.png").string());
      std::fputs("new bytes", out.stream());
      EXPECT_EQ(Read(dir_ / "old.png"), "the earlier file");  // nothing seen while it is written
      if (c.commit) {
        EXPECT_EQ(out.Commit(error, c.fail), !c.fail);
      }
    }
    EXPECT_EQ(Read(dir_ / "old.png"), c.left);
    EXPECT_EQ(Entries(), 1u) << "a temporary was left";
  }
}

TEST_F(OutputFileTest, ALinkIsFollowedAndADeviceWrittenInPlace) {
  // The relative target is resolved from the link's own folder, not the working directory.
  fs::create_symlink("old.png", dir_ / "link.png");
  OutputError error;
  ASSERT_TRUE(WriteWholeFile((dir_ / "link.png").string(), "abc", 3, error));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(Read(dir_ / "old.png"), "abc");
  EXPECT_TRUE(WriteWholeFile("/dev/null", "abc", 3, error));
  // A rename over the name would have left a regular file here.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFileTest, FailuresNameTheReasonAndTheStatus) {
  OutputError error;
  // The parent folder is missing, so opening the temporary fails before any byte is written.
  EXPECT_FALSE(WriteWholeFile((dir_ / "no/such/a.png").string(), "abc", 3, error));
  EXPECT_EQ(error.status, kExitCantCreat);
  EXPECT_EQ(error.Message("a.png"), "cannot create a.png: No such file or directory");
  if (fs::exists("/dev/full")) {
    // Three bytes fit in the stream's buffer, so fwrite succeeds and the full disk shows only when
    // Commit flushes.
    EXPECT_FALSE(WriteWholeFile("/dev/full", "abc", 3, error));
    EXPECT_EQ(error.status, kExitIoErr);
    EXPECT_EQ(error.Message("/dev/full"), "cannot write /dev/full: No space left on device");
  }
}

}  // namespace
}  // namespace frontend
