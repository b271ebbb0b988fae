// A real HSC module played by our player and by AdPlug's HSC player, tick
// by tick: the notes start on the same ticks, channels and octaves, and in
// the first pass the operator levels agree. (Frequencies differ: ours are
// tuned to A = 440 Hz. From the second pass on, AdPlug reloads an
// instrument that a channel already has, resetting its level; ours keeps
// the sounding note and its level.)
#include <adplug/adplug.h>
#include <adplug/opl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "pc/machine_test_support.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "sound/hsc.h"
#include "sound/hsc_module.h"
#include "sound/hsc_player.h"

namespace {

struct Write {
  int tick, reg, value;
};

int tick = 0;
std::vector<Write> ours, adplug;
std::uint8_t address = 0;

void OurChipOut(std::uint16_t port, std::uint8_t value) {
  if (port == 0x388)
    address = value;
  else
    ours.push_back({tick, address, value});
}
std::uint8_t OurChipIn(std::uint16_t) { return 0; }

class RecordingOpl : public Copl {
 public:
  void write(int reg, int value) override { adplug.push_back({tick, reg, value}); }
  void init() override {}
};

using KeyOn = std::tuple<int, int, int>;  // tick, channel, octave

std::vector<KeyOn> KeyOns(const std::vector<Write>& writes) {
  std::vector<KeyOn> on;
  int b0[9] = {};
  for (const Write& w : writes) {
    if (w.reg < 0xB0 || w.reg > 0xB8) continue;
    const int c = w.reg - 0xB0;
    if ((w.value & 0x20) && !(b0[c] & 0x20)) on.emplace_back(w.tick, c, (w.value >> 2) & 7);
    b0[c] = w.value;
  }
  return on;
}

// The attenuation of the 18 operators at the end of each tick up to `last`.
std::vector<std::vector<int>> Levels(const std::vector<Write>& writes, int last) {
  std::vector<std::vector<int>> out;
  std::vector<int> now(0x16, 0);
  std::size_t i = 0;
  for (int t = 1; t <= last; ++t) {
    for (; i < writes.size() && writes[i].tick <= t; ++i)
      if (writes[i].reg >= 0x40 && writes[i].reg <= 0x55)
        now[writes[i].reg - 0x40] = writes[i].value & 0x3F;
    out.push_back(now);
  }
  return out;
}

TEST(HscAgainstAdPlug, RealModulePlaysTheSameNotes) {
  const std::filesystem::path file = std::filesystem::path(QB_CORPUS_DIR) / "hsc" / "SMKEREM.HSC";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto module = sound::hsc::ReadModule(bytes.data(), bytes.size());
  ASSERT_TRUE(module);
  const int pass = 2 * sound::hsc::RowsPerPass(*module);  // the module keeps speed 2
  const int ticks = 3 * pass;

  pc::test_support::ScriptedHost machine;
  pc::RegisterPorts(0x388, 0x389, OurChipIn, OurChipOut);
  ours.clear();
  sound::HscPlayModule(*module);
  for (tick = 1; tick <= ticks; ++tick) {
    pc::GetTickHandler()();
    sound::HscPoll();
  }
  sound::HscStop();

  RecordingOpl opl;
  adplug.clear();
  tick = 0;
  std::unique_ptr<CPlayer> player(CAdPlug::factory(file.string(), &opl));
  ASSERT_TRUE(player);
  for (tick = 1; tick <= ticks; ++tick) player->update();

  const auto our_notes = KeyOns(ours);
  EXPECT_GT(our_notes.size(), 3000u);
  EXPECT_EQ(our_notes, KeyOns(adplug));
  EXPECT_EQ(Levels(ours, pass), Levels(adplug, pass));
}

}  // namespace
