// Rendering is a function of the frame alone.
#include "pc/render.h"

#include <gtest/gtest.h>

#include "pc/testing.h"
#include "pc/video.h"

namespace {

// A screenshot taken between a mode set and the next retrace shows the last
// frame as it was, blink and all, not with the new mode's attribute mode control.
TEST(Render, FrameCarriesTheAttributeModeControl) {
  pc::testing::Machine m;
  m.Run([] {
    std::uint8_t* t = pc::video::TextMemory();
    t[0] = 0xDB, t[1] = 0x9F;  // blinking white block on blue
    pc::video::Frame f;
    pc::video::CaptureFrame(f, 16);            // blinking characters hidden in this frame
    pc::video::SetMode(pc::video::kModeMcga);  // mode control 41h: no blink bit
    pc::video::Image img;
    pc::video::RenderFrame(f, img);
    ASSERT_EQ(img.width, 720);
    const std::uint8_t* px = &img.rgb[(4 * 720 + 3) * 3];
    EXPECT_EQ(px[0], 0);  // the blue background of attribute 1, not the block
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 170);
  });
}

}  // namespace
