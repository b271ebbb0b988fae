// The scene file's I/O failures end the program with a run-time error report.
#include "rip/rip_io.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/video/video.h"

namespace rip {
namespace {

TEST(RipIo, ClosingWithoutAnOpenSceneReportsErrorSix) {
  pc::test_support::ScriptedHost m(1000);
  pc::dos::Init();
  console::Init();
  EXPECT_EQ(m.Run([] { CloseSceneFile(); }), 6);
  const std::uint8_t* text = pc::video::TextMemory();
  std::string row;
  for (int col = 0; col < 16; ++col) row += static_cast<char>(text[2 * col]);
  EXPECT_EQ(row, "Runtime error 6 ");
}

}  // namespace
}  // namespace rip
