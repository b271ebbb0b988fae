// The icon the window shows is the project's, drawn at build time.
#include "frontend/window/window_icon.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowIcon, IsTheProjectIconWithItsTransparentCorners) {
  const frontend::IconPixels icon = frontend::WindowIcon();
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  auto at = [&](int x, int y) { return &icon.rgba[4 * (y * 64 + x)]; };
  EXPECT_EQ(at(0, 0)[3], 0);  // outside the rounded monitor
  // The screen's blue in the middle of the left half, opaque.
  const std::uint8_t* blue = at(8, 25);
  EXPECT_EQ(blue[3], 255);
  EXPECT_LT(blue[0], 40);
  EXPECT_GT(blue[2], 120);
}

}  // namespace
