/*
 * Checks how bytes become a module view, how the order list is walked and how many rows one pass
 * has. The built-in tune is tested first, against properties its playback depends on; the other
 * tests set up small modules with TestModule and read them back through views.
 */
#include "sound/hsc_module.h"

#include <gtest/gtest.h>

#include "sound/hsc.h"
#include "sound/hsc_test_support.h"

namespace sound::hsc {
namespace {

using sound::test_support::TestModule;

// 32-bit FNV-1a: XOR comes before the multiplication, and the unsigned product wraps modulo 2^32.
std::uint32_t Fnv1a(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

TEST(BuiltInTune, HasTheLayoutTheViewerReliesOn) {
  // 1587 bytes of instruments and orders plus 4 patterns of 1152 make 6195, with nothing left
  // over.
  ASSERT_EQ(BuiltInTuneSize, 6195u);
  const auto module = ReadModule(BuiltInTune, BuiltInTuneSize);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->patterns, 4);

  for (int pos = 0; pos < 22; ++pos) EXPECT_LT(module->Order(pos), 4) << "position " << pos;
  EXPECT_EQ(module->Order(22), kEndMark);

  auto empty = [&](int i) {
    const std::uint8_t* r = module->Instrument(i);
    return std::all_of(r, r + kInstrumentSize, [](std::uint8_t b) { return b == 0; });
  };
  // Instruments 0 to 6 must each have a nonzero byte and the rest none.
  for (int i = 0; i < kInstruments; ++i) EXPECT_EQ(empty(i), i >= 7) << "instrument " << i;

  int notes = 0;
  for (int p = 0; p < 4; ++p)
    for (int row = 0; row < kRows; ++row)
      for (int c = 0; c < kChannels; ++c) {
        const Event e = module->At(p, row, c);
        EXPECT_EQ(e.effect, 0) << p << "/" << row << "/" << c;
        // An instrument change (80h) would fail here, so each channel keeps the instrument it
        // starts with.
        EXPECT_TRUE(e.note == kNoNote || e.note == kKeyOff || (e.note >= 1 && e.note <= 96));
        if (c >= 7) {
          EXPECT_EQ(e.note, kNoNote);
        }
        notes += e.note >= 1 && e.note <= 96;
      }
  EXPECT_GT(notes, 300);
  // 22 positions of 64 rows; with every effect byte 0, no break shortens a pattern and no command
  // changes the speed.
  EXPECT_EQ(RowsPerPass(*module), 1408);  // 2816 ticks at speed 2: about 155 s

  // Changing the tune's notation changes this; listen to it, then update.
  EXPECT_EQ(Fnv1a(BuiltInTune, BuiltInTuneSize), 1613742646u);
}

TEST(HscModule, TooShortForInstrumentsAndOrdersIsNoModule) {
  const std::vector<std::uint8_t> bytes(kPatternOffset);
  EXPECT_FALSE(ReadModule(bytes.data(), bytes.size() - 1));
  EXPECT_FALSE(ReadModule(nullptr, 0));
  EXPECT_EQ(ReadModule(bytes.data(), bytes.size())->patterns, 0);
  // One byte short of a whole pattern still counts as none.
  EXPECT_EQ(ReadModule(bytes.data(), bytes.size() + kPatternSize - 1)->patterns, 0);
}

TEST(HscModule, PatternsItDoesNotHoldReadAsEmpty) {
  TestModule m(1);
  // The last event of the pattern, at bytes 1150 and 1151 of its 1152, so a wrong row or channel
  // stride shows.
  m.Event(0, 63, 8, 12, 0x34);
  const Module v = m.View();
  EXPECT_EQ(v.At(0, 63, 8).note, 12);
  EXPECT_EQ(v.At(0, 63, 8).effect, 0x34);
  EXPECT_EQ(v.At(1, 0, 0).note, 0);
  EXPECT_EQ(v.At(-1, 0, 0).note, 0);
}

TEST(HscModule, ExtentReachesTheHighestPatternNamed) {
  TestModule m(0);
  // 81h is a jump and must not count as a pattern number; the highest is 2, so three patterns are
  // spanned.
  m.Orders({0, 2, 0x81, 1, 0xFF});
  EXPECT_EQ(ExtentFromOrders(m.bytes.data()), kPatternOffset + 3 * kPatternSize);
}

TEST(HscModule, JumpsLeadToTheirPositions) {
  struct Case {
    const char* what;
    std::vector<int> orders;
    int from;
    int next;
  };
  // In the jump onto a jump, position 1 leads to 3, whose end mark leads to 0. In the last case
  // positions 0 and 1 point at each other, so the answer is -1.
  const Case cases[] = {
      {"plain next", {0, 1, 0xFF}, 0, 1},
      {"end mark", {0, 1, 0xFF}, 1, 0},
      {"jump to 1", {0, 1, 2, 0x81}, 2, 1},
      {"jump to 48", {0, 0x80 + 48}, 0, 48},
      {"jump to 49 means 0", {0, 1, 0x80 + 49}, 1, 0},
      {"jump to 7Fh means 0", {0, 1, 0xFE}, 1, 0},
      {"jump onto a jump", {0, 0x83, 1, 0xFF}, 0, 0},
      {"past the list", std::vector<int>(51, 3), 50, 0},
      {"only jumps", {0x81, 0x80}, 0, -1},
  };
  for (const Case& c : cases) {
    TestModule m(1);
    for (std::size_t i = 0; i < c.orders.size(); ++i)
      m.bytes[kOrderOffset + i] = static_cast<std::uint8_t>(c.orders[i]);
    // A full list of 51 has no next position: the byte there already belongs to the first pattern.
    if (c.orders.size() < 51) m.bytes[kOrderOffset + c.orders.size()] = 0;
    EXPECT_EQ(NextPosition(m.View(), c.from), c.next) << c.what;
  }
}

TEST(HscModule, PassEndsAtABreakAndFollowsTheEndMark) {
  TestModule m(2);
  // The break sits on row 9, so pattern 1 plays rows 0 to 9, ten in all.
  m.Orders({0, 1, 0xFF}).Event(1, 9, 4, 0, kPatternBreak);
  EXPECT_EQ(RowsPerPass(m.View()), 64 + 10);
  // An instrument change's second byte is an instrument, not a break.
  m.Event(0, 3, 0, kInstrumentChange, kPatternBreak);
  EXPECT_EQ(RowsPerPass(m.View()), 64 + 10);
  m.Orders({0x81, 0x80});
  EXPECT_EQ(RowsPerPass(m.View()), 0);
}

}  // namespace
}  // namespace sound::hsc
