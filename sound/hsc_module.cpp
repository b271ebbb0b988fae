/*
 * Reads an HSC module in place and walks its order list. ReadModule fixes the pattern count, which
 * At needs to keep pattern numbers inside the buffer. FirstPosition and NextPosition both go
 * through Resolve, so RowsPerPass gets either a position that names a pattern or -1.
 */
#include "sound/hsc_module.h"

#include <bitset>

namespace sound::hsc {
namespace {

// Follows jump entries from `pos` to a position holding a pattern. A list of
// nothing but jumps has none.
int Resolve(const Module& module, int pos) {
  // A chain can start past the list and then visit 51 different positions, so 52 tries are enough;
  // a longer one is going in circles.
  for (int hops = 0; hops <= kPositions; ++hops) {
    const std::uint8_t entry = module.Order(pos);
    if (entry < 0x80) return pos;
    const int target = entry & 0x7F;
    pos = entry == kEndMark || target >= 49 ? 0 : target;
  }
  return -1;
}

}  // namespace

Event Module::At(int pattern, int row, int channel) const {
  // Row and channel are not checked here: they must be 0 to 63 and 0 to 8.
  if (pattern < 0 || pattern >= patterns) return {kNoNote, 0};
  const std::uint8_t* e =
      data + kPatternOffset + pattern * kPatternSize + row * kChannels * 2 + channel * 2;
  return {e[0], e[1]};
}

std::optional<Module> ReadModule(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kPatternOffset) return std::nullopt;
  return Module{data, static_cast<int>((size - kPatternOffset) / kPatternSize)};
}

std::size_t ExtentFromOrders(const std::uint8_t* data) {
  // Starting at -1 makes a list without patterns span just the 1587 bytes before them.
  int highest = -1;
  for (int pos = 0; pos < kPositions; ++pos) {
    const std::uint8_t entry = data[kOrderOffset + pos];
    if (entry < 0x80 && entry > highest) highest = entry;
  }
  return kPatternOffset + static_cast<std::size_t>(highest + 1) * kPatternSize;
}

int FirstPosition(const Module& module) { return Resolve(module, 0); }

int NextPosition(const Module& module, int pos) { return Resolve(module, pos + 1); }

int RowsPerPass(const Module& module) {
  std::bitset<kPositions> played;
  int rows = 0;
  for (int pos = FirstPosition(module); pos >= 0 && !played[pos]; pos = NextPosition(module, pos)) {
    played[pos] = true;
    const int pattern = module.Order(pos);
    for (int row = 0; row < kRows; ++row) {
      // Counted before the break test, because the row with the break is still played.
      ++rows;
      bool stop = false;
      for (int c = 0; c < kChannels; ++c) {
        const Event e = module.At(pattern, row, c);
        stop |= e.note != kInstrumentChange && e.effect == kPatternBreak;
      }
      if (stop) break;
    }
  }
  return rows;
}

}  // namespace sound::hsc
