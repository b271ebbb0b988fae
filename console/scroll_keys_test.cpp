// The viewers' movement keys: what is left pending, and the glide's speeds.
#include "console/scroll_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "pc/machine_test_support.h"

namespace {

constexpr pc::kbd::Key kEnd{0, 0x4F}, kUp{0, 0x48}, kEsc{27, 1};

// The steps taken, one a frame (10 ms).
std::vector<int> Steps;
// The delay moves the machine's time on, so that scripted keys arrive between steps.
void Record(int delta) {
  Steps.push_back(delta);
  console::Delay(10);
}

TEST(ScrollKeys, StepFourTimesDropsBothHalvesOfAnExtendedKey) {
  Steps.clear();
  pc::test_support::ScriptedHost m;
  m.Key(5, kUp);
  m.Run([] {
    console::ScrollKeys keys;
    keys.pending = kUp.scan;
    // Up arrives during the first step's delay; the second step drops its 0 and the third its scan
    // code.
    console::StepFourTimes(keys, 1, Record);
    EXPECT_EQ(keys.pending, console::kNoKey);
    EXPECT_FALSE(console::KeyPressed());
  });
  EXPECT_EQ(Steps, (std::vector<int>{4, 4, 4, 4}));
}

TEST(ScrollKeys, GlideCyclesItsSpeedOnItsOwnKeyAndStopsOnAnother) {
  Steps.clear();
  pc::test_support::ScriptedHost m;
  // Each key comes 5 ms after a frame starts, so the next frame reads it: End at 105 changes the
  // speed for the step at 110.
  m.Key(105, kEnd).Key(205, kEnd).Key(305, kEnd).Key(405, kEsc);
  m.Run([] {
    console::ScrollKeys keys;
    keys.pending = kEnd.scan;
    // The End already pending only starts the glide; its speed stays 3. Esc still gets one last
    // step before the loop ends.
    console::Glide(keys, kEnd.scan, -1, Record);
    EXPECT_EQ(keys.pending, kEsc.ascii);  // left for the caller
    EXPECT_EQ(keys.glide_speed, 3);
  });
  std::vector<int> speeds;
  // Runs of equal steps shrink to one entry, leaving just the changes of speed.
  for (int s : Steps)
    if (speeds.empty() || speeds.back() != s) speeds.push_back(s);
  EXPECT_EQ(speeds, (std::vector<int>{-3, -5, -1, -3}));
}

}  // namespace
