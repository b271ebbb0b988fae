// Host output files.
#include "frontend/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(OplLogFile, OneLinePerWriteInVirtualMilliseconds) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qb_opl_log_file_test_" + std::to_string(::getpid()) + ".txt");
  {
    frontend::OplLogFile log;
    ASSERT_TRUE(log.Open(path.string()));
    log.Write(0, 0x01, 0x20);
    log.Write(1234600, 0xB0, 0x31);
    log.Write(5, 0xFF, 0x0A);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0.000 01 20\n1234.600 B0 31\n0.005 FF 0A\n");
  std::filesystem::remove(path);
}

}  // namespace
