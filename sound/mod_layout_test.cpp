#include "sound/mod_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "sound/mod_test_support.h"

namespace sound {
namespace {

using test_support::Bytes;
using test_support::Module;
using test_support::Resized;
using Shape = test_support::ModShape;

ModLayout LayoutOf(const Bytes& b) { return ModLayoutOf(b.data(), b.size()); }

struct Case {
  const char* what;
  Bytes file;
  ModLayout want;
};

TEST(ModLayout, SizeRuleTable) {
  const Shape two_samples{.sample_bytes = {100, 400}};
  const Shape tiny_last{.sample_bytes = {100, 2}};
  // An order entry past the song length still counts for the pattern count.
  Shape late_order{.orders = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, .sample_bytes = {64}};
  const Bytes text(4096, 'e');
  const Case cases[] = {
      {"exact size", Module(two_samples), ModLayout::kProTracker},
      {"trailing SAUCE record", Resized(Module(two_samples), 129), ModLayout::kProTracker},
      {"last sample lacks exactly 4 bytes", Resized(Module(two_samples), -4),
       ModLayout::kProTracker},
      {"last sample lacks 2 bytes", Resized(Module(two_samples), -2), ModLayout::kNone},
      {"last sample lacks 6 bytes", Resized(Module(two_samples), -6), ModLayout::kNone},
      {"4 bytes short of a 2-byte last sample", Resized(Module(tiny_last), -4), ModLayout::kNone},
      {"patterns truncated", Resized(Module(Shape{}), -1), ModLayout::kNone},
      {"patterns cut in the middle", Resized(Module(late_order), -2000), ModLayout::kNone},
      {"hidden order entry counted", Module(late_order), ModLayout::kProTracker},
      {"1083 bytes", Bytes(1083, 0), ModLayout::kNone},
      {"header only", Bytes(1084, 0), ModLayout::kNone},
      {"empty file", Bytes{}, ModLayout::kNone},
      {"text file", text, ModLayout::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(c.file), c.want) << c.what;
}

TEST(ModLayout, FifteenInstrumentModules) {
  // Notes in every row put period bytes where the 31-instrument layout
  // reads its order list, so that rule does not accept these files.
  const Shape st{.instruments = 15,
                 .orders = {0, 1, 0},
                 .song_length = 3,
                 .sample_bytes = {300, 50},
                 .note_every = 1};
  Shape loud = st;
  loud.volume = 65;
  Shape far_pattern = st;
  far_pattern.orders = {0, 64};
  Shape no_song = st;
  no_song.song_length = 0;
  const Case cases[] = {
      {"complete", Module(st), ModLayout::kSoundtracker},
      {"with trailing bytes", Resized(Module(st), 40), ModLayout::kSoundtracker},
      {"truncated sample", Resized(Module(st), -1), ModLayout::kNone},
      {"truncated by 4", Resized(Module(st), -4), ModLayout::kNone},
      {"volume above 64", Module(loud), ModLayout::kNone},
      {"pattern number 64", Module(far_pattern), ModLayout::kNone},
      {"song length 0", Module(no_song), ModLayout::kNone},
      {"only the 600-byte header", Bytes(600, 0), ModLayout::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(c.file), c.want) << c.what;
}

TEST(ModLayout, SizesOfHeader) {
  const Bytes m = Module(Shape{.orders = {2, 7, 1}, .song_length = 3, .sample_bytes = {10, 0, 20}});
  ModSizes s;
  ASSERT_TRUE(ModSizesOf(m.data(), m.size(), 31, s));
  EXPECT_EQ(s.header, 1084u);
  EXPECT_EQ(s.patterns, 8u);
  EXPECT_EQ(s.needed, 1084u + 8 * 1024 + 30);
  EXPECT_EQ(s.last_sample, 20u);
  EXPECT_FALSE(ModSizesOf(m.data(), 1083, 31, s));
  EXPECT_TRUE(ModSizesOf(m.data(), 600, 15, s));
  EXPECT_EQ(s.header, 600u);
}

TEST(ModLayout, DemoModuleIsProTracker) {
  const Bytes b = test_support::DemoModule();
  ASSERT_GT(b.size(), 1084u) << "demo module missing";
  EXPECT_EQ(LayoutOf(b), ModLayout::kProTracker);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 20), std::string("quillbeam demo 1994\0", 20));
  EXPECT_EQ(std::string(b.end() - 128, b.end() - 121), "SAUCE00");
}

}  // namespace
}  // namespace sound
