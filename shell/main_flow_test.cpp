// The main flow run in-process on the virtual PC.
#include "shell/main_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/video/video.h"

namespace {

namespace fs = std::filesystem;

TEST(MainFlow, LongDirectoryTextsKeepTheirTail) {
  struct Case {
    std::size_t length;
    int column;
    std::size_t shown;
  } cases[] = {{3, 36, 3}, {6, 35, 6}, {64, 6, 64}, {72, 2, 72}, {73, 2, 72}, {200, 2, 72}};
  for (const auto& c : cases) {
    std::string dir = "C:\\" + std::string(c.length - 3, 'A') + "Z";
    dir.resize(c.length, 'Z');
    auto line = shell::LayoutDirectoryLine(dir);
    EXPECT_EQ(line.column, c.column) << c.length;
    EXPECT_EQ(line.text.size(), c.shown) << c.length;
    if (c.length > 72) {
      EXPECT_EQ(line.text.substr(0, 3), "...");
    }
    EXPECT_EQ(line.text.back(), dir.back());
  }
}

// A remembered directory removed while browsing: the machine is still put
// back (closing screen, cursor) and the run ends with the error number.
TEST(MainFlow, ShutdownCompletesWhenARememberedDirectoryVanished) {
  const std::string pid = std::to_string(::getpid());
  fs::path c = fs::temp_directory_path() / ("qb-flow-c-" + pid),
           d = fs::temp_directory_path() / ("qb-flow-d-" + pid);
  fs::remove_all(c);
  fs::remove_all(d);
  fs::create_directories(c / "ART");
  fs::create_directories(d);
  pc::Config saved = pc::config();
  pc::config().drives[2] = c;
  pc::config().drives[3] = d;
  pc::config().host_cwd = c / "ART";
  pc::config().adlib = false;
  int status;
  {
    pc::test_support::ScriptedHost m;
    const pc::kbd::Key down{0, 80}, enter{13, 28}, esc{27, 1};
    m.Key(2500, down).Key(2500, down).Key(2500, down).Key(2500, enter);  // D:
    m.Key(3000, down).Key(3000, down).Key(3000, enter);                  // C: (records C:\ART)
    m.At(3500, [&] { fs::remove_all(c / "ART"); });
    m.Key(4000, esc);
    status = m.Run(shell::RunViewer);
  }
  EXPECT_EQ(status, pc::dos::Number(pc::dos::Error::kPathNotFound));
  EXPECT_EQ(pc::video::TextMemory()[(1 * 80 + 3) * 2], 0xFE);  // closing screen drawn
  EXPECT_TRUE(pc::video::CursorVisible());
  pc::config() = saved;
  fs::remove_all(c);
  fs::remove_all(d);
}

}  // namespace
