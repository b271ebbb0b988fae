#include "sound/adlib.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/config.h"
#include "pc/machine_test_support.h"
#include "pc/ports.h"

namespace sound {
namespace {

struct AdLibConfig {
  explicit AdLibConfig(bool present) { pc::config().adlib = present; }
  ~AdLibConfig() { pc::config().adlib = true; }
};

TEST(DetectAdLib, FindsTheCardWhenThereIsOneInAbout195Ms) {
  for (const bool present : {true, false}) {
    AdLibConfig card(present);
    pc::test_support::ScriptedHost machine;
    bool found = !present;
    machine.Run([&] { found = DetectAdLib(); });
    EXPECT_EQ(found, present);
    EXPECT_EQ(pc::Now(), 195000u);
    // The card's timers are left stopped: no flag comes up later. Without
    // a card the port reads as an empty bus.
    pc::RunUntil(pc::Now() + 100000);
    EXPECT_EQ(pc::In(0x388) & 0xE0, present ? 0x00 : 0xE0);
  }
}

// A card that answers the two status reads with given values.
std::vector<std::uint8_t> answers;
std::vector<std::pair<int, pc::Micros>> events;  // register (or -1: read) and time
std::uint8_t FakeIn(std::uint16_t) {
  events.emplace_back(-1, pc::Now());
  const std::uint8_t a = answers.front();
  answers.erase(answers.begin());
  return a;
}
void FakeOut(std::uint16_t port, std::uint8_t value) {
  if (port == 0x389) events.emplace_back(value, pc::Now());
}

TEST(DetectAdLib, OnlyNoFlagsThenTimer1sOverflowMeansACard) {
  struct Case {
    std::uint8_t before, after;
    bool card;
  };
  const Case cases[] = {
      {0x00, 0xC0, true},  {0x06, 0xC6, true},  {0x1F, 0xDF, true},  {0xFF, 0xFF, false},
      {0x00, 0x00, false}, {0x00, 0xE0, false}, {0x00, 0x80, false}, {0x00, 0x40, false},
      {0x00, 0xA0, false}, {0x20, 0xC0, false}, {0x80, 0xC0, false}, {0xC0, 0xC0, false},
  };
  for (const Case& c : cases) {
    pc::test_support::ScriptedHost machine;
    pc::RegisterPorts(0x388, 0x389, FakeIn, FakeOut);
    answers = {c.before, c.after};
    bool found = !c.card;
    machine.Run([&] { found = DetectAdLib(); });
    EXPECT_EQ(found, c.card) << std::hex << int(c.before) << " " << int(c.after);
  }
}

TEST(DetectAdLib, WritesAndReadsInOrderWithTheirWaits) {
  pc::test_support::ScriptedHost machine;
  pc::RegisterPorts(0x388, 0x389, FakeIn, FakeOut);
  answers = {0, 0};
  events.clear();
  machine.Run([] { DetectAdLib(); });
  // Values reach 389h 3 ms after their register number; 23 ms follow each
  // value, 85 ms the one that starts timer 1, none the last.
  const std::vector<std::pair<int, pc::Micros>> expected = {
      {0x60, 3000},  {0x80, 29000}, {-1, 52000},    {0xFF, 55000},
      {0x21, 81000}, {-1, 166000},  {0x60, 169000}, {0x80, 195000}};
  EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace sound
