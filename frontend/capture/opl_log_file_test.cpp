/*
 * Writes three entries to a temporary log, closes it and compares the whole file's text.
 */
#include "frontend/capture/opl_log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace frontend {
namespace {

TEST(OplLogFile, OneLinePerWriteInVirtualMilliseconds) {
  // The process number keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("qb_opl_log_file_test_" + std::to_string(::getpid()) + ".txt");
  {
    OplLogFile log;
    OutputError error;
    ASSERT_TRUE(log.Open(path.string(), error));
    log.Write(0, 0x01, 0x20);
    log.Write(1234600, 0xB0, 0x31);
    // 5 microseconds checks the zero padding, and an earlier time stays in call order.
    log.Write(5, 0xFF, 0x0A);
    EXPECT_TRUE(log.Close(error));
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0.000 01 20\n1234.600 B0 31\n0.005 FF 0A\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace frontend
