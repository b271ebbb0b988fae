// The true-colour mode 112h through the VBE services: its entry in the mode
// list and its information, pixels through the bank window, and the display
// start moving through video memory as a ring of scan lines.
#include "pc/video/vesa.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/config.h"
#include "pc/video/video.h"

namespace {

constexpr std::uint32_t kPitch = 2560;

std::uint32_t Far(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24; }

// Writes one pixel as a program does: the bank first, then the window.
void PutPixel(std::uint32_t x, std::uint32_t y, std::uint32_t rgb) {
  const std::uint64_t at = (std::uint64_t{y} * kPitch + x * 4) % pc::video::kVramBytes;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t a = at + i;
    ASSERT_EQ(pc::vesa::SetWindow(0, static_cast<std::uint16_t>(a >> 16)), 0x004F);
    pc::video::WriteA000(a & 0xFFFF, static_cast<std::uint8_t>(i < 3 ? rgb >> (8 * i) : 0));
  }
}

std::uint32_t Shown(int x, int y) {
  pc::video::Frame f;
  pc::video::CaptureFrame(f, 1);
  pc::video::PixelImage img;
  pc::video::RenderPixels(f, img);
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 480);
  return img.pixels[static_cast<std::size_t>(y) * 640 + x];
}

class TrueColour : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::config() = pc::Config{};
    ASSERT_EQ(pc::vesa::SetMode(0x112), 0x004F);
  }
  void TearDown() override { pc::video::SetMode(3); }
};

TEST_F(TrueColour, ListedAndDescribed) {
  std::uint8_t info[pc::vesa::kInfoBlockBytes] = {};
  ASSERT_EQ(pc::vesa::ControllerInfo(info), 0x004F);
  const std::uint8_t* list = pc::vesa::Rom(Far(info + 0x0E));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0] | list[1] << 8, 0x101);
  EXPECT_EQ(list[2] | list[3] << 8, 0x112);
  EXPECT_EQ(list[4] | list[5] << 8, 0xFFFF);
  EXPECT_EQ(info[0x12] | info[0x13] << 8, 64) << "4 MB in 64 KB units";

  std::uint8_t mode[pc::vesa::kModeInfoBytes] = {};
  ASSERT_EQ(pc::vesa::ModeInfo(0x112, mode), 0x004F);
  EXPECT_EQ(mode[0x10] | mode[0x11] << 8, 2560);
  EXPECT_EQ(mode[0x12] | mode[0x13] << 8, 640);
  EXPECT_EQ(mode[0x14] | mode[0x15] << 8, 480);
  EXPECT_EQ(mode[0x19], 32);
  EXPECT_EQ(mode[0x1B], 6) << "direct colour";
  const std::uint8_t fields[8] = {8, 16, 8, 8, 8, 0, 8, 24};
  EXPECT_EQ(std::memcmp(mode + 0x1F, fields, 8), 0);
  EXPECT_EQ(pc::video::Mode(), 0x112);
}

TEST_F(TrueColour, PixelsShowAsWritten) {
  PutPixel(0, 0, 0x123456);
  PutPixel(639, 479, 0xFF8001);
  PutPixel(100, 25, 0x00FF00);  // 64000 + 400 bytes: in the second bank
  EXPECT_EQ(Shown(0, 0), 0x123456u);
  EXPECT_EQ(Shown(639, 479), 0xFF8001u);
  EXPECT_EQ(Shown(100, 25), 0x00FF00u);
  EXPECT_EQ(Shown(1, 0), 0u);
  const std::uint8_t unused_set[4] = {0x01, 0x02, 0x03, 0xFF};
  std::memcpy(pc::video::Vram() + 8, unused_set, 4);
  EXPECT_EQ(Shown(2, 0), 0x030201u) << "the unused byte shows nothing";

  pc::video::Frame f;
  pc::video::CaptureFrame(f, 1);
  const std::vector<std::uint8_t> dump = pc::video::DumpVram(f);
  ASSERT_EQ(dump.size(), 640u * 480 * 4);
  const std::uint8_t first[4] = {0x56, 0x34, 0x12, 0};
  EXPECT_EQ(std::memcmp(dump.data(), first, 4), 0) << "blue, green, red, unused";
}

TEST_F(TrueColour, DisplayStartScrollsThroughARingOfLines) {
  // 4 MB hold 1638.4 lines: line 1700 lies past the end of memory, so it
  // is written to and shown from its start again.
  PutPixel(7, 1000, 0xAA0000);
  PutPixel(0, 1700, 0x0000BB);
  ASSERT_EQ(pc::vesa::SetDisplayStart(0, 1000), 0x004F);
  EXPECT_EQ(Shown(7, 0), 0xAA0000u);
  ASSERT_EQ(pc::vesa::SetDisplayStart(0, 1500), 0x004F);
  EXPECT_EQ(Shown(0, 200), 0x0000BBu);
  std::uint16_t x = 1, y = 1;
  ASSERT_EQ(pc::vesa::GetDisplayStart(x, y), 0x004F);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1500);

  EXPECT_EQ(pc::vesa::SetDisplayStart(640, 0), 0x014F);
  pc::vesa::SetMode(0x112);
  ASSERT_EQ(pc::vesa::GetDisplayStart(x, y), 0x004F);
  EXPECT_EQ(y, 0) << "a mode set starts at the top";
  pc::video::SetMode(3);
  EXPECT_EQ(pc::vesa::SetDisplayStart(0, 0), 0x014F) << "no VESA mode";
  pc::config().vesa = false;
  EXPECT_EQ(pc::vesa::SetDisplayStart(0, 0), 0x4F07);
}

}  // namespace
