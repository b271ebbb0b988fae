#include "textview/palette_fade.h"

#include <gtest/gtest.h>

#include "pc/machine_test_support.h"
#include "pc/video/video.h"

namespace {

TEST(PaletteFade, LevelsScaleTheSavedColoursAndFadesRoundTrip) {
  pc::test_support::ScriptedHost m;
  palette::ResetPalette();
  m.Run([] {
    const auto saved = pc::video::Dac();
    palette::SaveTextPalette();
    palette::SetPaletteLevel(1);
    // At level 1 only components of 63 survive, as 1.
    EXPECT_EQ(pc::video::Dac()[63][0], 1);
    EXPECT_EQ(pc::video::Dac()[7][0], 0);  // 42 * 1 / 63
    palette::SetPaletteLevel(32);
    EXPECT_EQ(pc::video::Dac()[7][0], 42 * 32 / 63);
    pc::Micros t = pc::Now();
    palette::FadePaletteOut(10);
    EXPECT_EQ(pc::Now() - t, 640000u);  // 64 steps of 10 ms
    EXPECT_EQ(pc::video::Dac()[63][2], 0);
    palette::FadePaletteIn(10);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(pc::video::Dac()[i], saved[i]) << i;
  });
}

}  // namespace
