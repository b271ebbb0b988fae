// Rendering is a function of the frame alone.
#include "pc/video/render.h"

#include <gtest/gtest.h>

#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/video/fonts.h"
#include "pc/video/video.h"

namespace {

// A screenshot taken between a mode set and the next retrace shows the last
// frame as it was, blink and all, not with the new mode's attribute mode control.
TEST(Render, FrameCarriesTheAttributeModeControl) {
  pc::test_support::ScriptedHost m;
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

// Text is drawn from the character generator: a font loaded into plane 2
// shows in the frame, the second map through attribute bit 3, and the next
// text mode set brings the 8x16 font back.
TEST(Render, GlyphsComeFromTheCharacterGenerator) {
  pc::test_support::ScriptedHost m;
  m.Run([] {
    auto shot = [] {
      pc::video::Frame f;
      pc::video::CaptureFrame(f, 0);
      pc::video::Image img;
      pc::video::RenderFrame(f, img);
      return img.rgb;
    };
    std::uint8_t* t = pc::video::TextMemory();
    t[0] = 'A', t[1] = 0x07, t[2] = 'A', t[3] = 0x0F;
    const std::vector<std::uint8_t> before = shot();
    std::uint8_t bar[2][4] = {{0xFF, 0, 0xFF, 0}, {0x0F, 0x0F, 0x0F, 0x0F}};
    pc::video::LoadFont(0, 'A', 1, 4, bar[0]);
    pc::video::LoadFont(1, 'A', 1, 4, bar[1]);
    pc::OutW(pc::video::kSequencerIndex, 0x0403);  // map A: block 1
    const std::vector<std::uint8_t> loaded = shot();
    auto lit = [&](const std::vector<std::uint8_t>& rgb, int x, int y) {
      return rgb[(static_cast<std::size_t>(y) * 720 + x) * 3] != 0;
    };
    EXPECT_TRUE(lit(loaded, 0, 0));    // row 0 of the new 'A': all eight dots
    EXPECT_FALSE(lit(loaded, 0, 1));   // row 1 blank
    EXPECT_FALSE(lit(loaded, 3, 10));  // rows past the glyph's 4 are blank
    EXPECT_FALSE(lit(loaded, 9, 0));   // the bright 'A' takes map A: right half only
    EXPECT_TRUE(lit(loaded, 9 + 4, 1));
    EXPECT_NE(loaded, before);
    pc::video::SetMode(pc::video::kModeText);
    t[0] = 'A', t[1] = 0x07, t[2] = 'A', t[3] = 0x0F;
    EXPECT_EQ(shot(), before);
  });
}

using namespace pc::video;

// A text frame of every character in turn, light grey on black, no cursor.
Frame CharacterFrame(bool eight_dots, std::uint8_t panning, std::uint16_t start = 0) {
  Frame f;
  f.crtc.max_scan_line = 15;
  f.crtc.cursor_start = 0x20;
  f.crtc.start_address = start;
  f.clocking_mode = eight_dots ? 0x01 : 0x00;
  f.attribute_pel_panning = panning;
  f.memory.assign(kTextBytes, 0);
  for (std::size_t cell = 0; cell < kTextBytes / 2; ++cell) {
    f.memory[cell * 2] = static_cast<std::uint8_t>(cell * 7);
    f.memory[cell * 2 + 1] = 0x07;
  }
  for (int i = 0; i < 16; ++i) f.attribute_palette[i] = static_cast<std::uint8_t>(i);
  f.dac[7] = {42, 42, 42};
  return f;
}

bool Lit(const PixelImage& img, int x, int y) {
  return img.pixels[static_cast<std::size_t>(y) * img.width + x] != 0;
}

// Every pixel is the font's: 8 columns a cell with 8-dot characters, and
// with 9 dots a 9th that repeats the 8th only for the line graphics C0h-DFh.
TEST(Render, TextCellsAreEightOrNineDotsWide) {
  for (const bool eight : {true, false}) {
    SCOPED_TRACE(eight);
    const Frame f = CharacterFrame(eight, eight ? 0 : 8);
    PixelImage img;
    RenderPixels(f, img);
    const int dots = eight ? 8 : 9;
    ASSERT_EQ(img.width, 80 * dots);
    ASSERT_EQ(img.height, 400);
    int mismatches = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < img.width; ++x) {
        const int cell = y / 16 * 80 + x / dots, dot = x % dots;
        const auto ch = static_cast<std::uint8_t>(cell * 7);
        const std::uint8_t bits = pc::fonts::k8x16[ch * 16 + y % 16];
        const bool want =
            dot < 8 ? (bits & (0x80 >> dot)) != 0 : ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        mismatches += Lit(img, x, y) != want;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

// Pel panning moves the picture left by pixels; the columns it brings in at
// the right are the 81st cell's, the one a start address one higher shows last.
TEST(Render, PelPanningShiftsThePictureLeft) {
  struct Case {
    bool eight;
    std::uint8_t panning;
    int shift;
  };
  const Case cases[] = {{false, 8, 0}, {false, 0, 1}, {false, 3, 4}, {false, 7, 8},
                        {true, 0, 0},  {true, 1, 1},  {true, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.panning) + (c.eight ? 100 : 0));
    EXPECT_EQ(PelShift(c.panning, c.eight), c.shift);
    PixelImage plain, panned, next;
    RenderPixels(CharacterFrame(c.eight, c.eight ? 0 : 8), plain);
    RenderPixels(CharacterFrame(c.eight, c.panning), panned);
    RenderPixels(CharacterFrame(c.eight, c.eight ? 0 : 8, 1), next);
    const int w = plain.width, dots = c.eight ? 8 : 9;
    int mismatches = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < w; ++x) {
        const bool want =
            x + c.shift < w ? Lit(plain, x + c.shift, y) : Lit(next, x + c.shift - dots, y);
        mismatches += Lit(panned, x, y) != want;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

// A mode set loads the dot clock, clocking mode and panning of its mode, as
// the programs read them back through the ports; 8-dot text is what a
// program makes of mode 3 with its own writes.
TEST(Render, ModeSetsLoadTheCharacterClocking) {
  struct Case {
    int mode;
    std::uint8_t clocking, clock_select, panning;
  };
  const Case cases[] = {{kModeText, 0x00, kMiscClock28MHz, 8},
                        {kModeEga, 0x01, kMiscClock25MHz, 0},
                        {kModeMcga, 0x01, kMiscClock25MHz, 0},
                        {kModeText, 0x00, kMiscClock28MHz, 8}};
  pc::test_support::ScriptedHost m;
  m.Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mode);
      SetMode(c.mode);
      pc::Out(kSequencerIndex, 1);
      EXPECT_EQ(pc::In(kSequencerData), c.clocking);
      EXPECT_EQ(pc::In(kMiscOutputRead) & kMiscClockMask, c.clock_select);
      pc::In(kInputStatus);
      pc::Out(kAttributePort, 0x20 | kAttributePelPanning);
      EXPECT_EQ(pc::In(kAttributeReadPort), c.panning);
    }
    pc::Out(kSequencerData, 0x01);
    pc::Out(kMiscOutputWrite, static_cast<std::uint8_t>(MiscOutput() & ~kMiscClockMask));
    Frame f;
    CaptureFrame(f, 1);
    EXPECT_EQ(NativeSize(f).width, 640);
    EXPECT_EQ(f.misc_output & kMiscClockMask, kMiscClock25MHz);
  });
}

}  // namespace
