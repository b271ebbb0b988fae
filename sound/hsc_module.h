// The HSC tracker module layout: 128 instrument records of 12 bytes, an
// order list of 51 positions and patterns of 64 rows x 9 channel events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sound::hsc {

constexpr int kInstruments = 128;
constexpr std::size_t kInstrumentSize = 12;
constexpr std::size_t kOrderOffset = 1536;
constexpr int kPositions = 51;
constexpr std::size_t kPatternOffset = kOrderOffset + kPositions;  // 1587
constexpr int kRows = 64;
constexpr int kChannels = 9;
constexpr std::size_t kPatternSize = kRows * kChannels * 2;  // 1152

// Note bytes with a meaning of their own; 1 to 96 are notes.
constexpr std::uint8_t kNoNote = 0x00;
constexpr std::uint8_t kKeyOff = 0x7F;
constexpr std::uint8_t kInstrumentChange = 0x80;
constexpr std::uint8_t kPatternBreak = 0x01;  // effect byte
constexpr std::uint8_t kEndMark = 0xFF;       // order entry: back to position 0

struct Event {
  std::uint8_t note;
  std::uint8_t effect;
};

// A read-only view of a module in memory; nothing is copied.
struct Module {
  const std::uint8_t* data = nullptr;
  int patterns = 0;  // whole patterns present after the order list

  const std::uint8_t* Instrument(int i) const { return data + i * kInstrumentSize; }
  // Positions past the list read as the end mark.
  std::uint8_t Order(int pos) const {
    return pos >= 0 && pos < kPositions ? data[kOrderOffset + pos] : kEndMark;
  }
  // A pattern the module does not hold reads as empty rows.
  Event At(int pattern, int row, int channel) const;
};

// Views `size` bytes as a module; nullopt when they cannot hold the
// instruments and the order list.
std::optional<Module> ReadModule(const std::uint8_t* data, std::size_t size);
// The bytes a module spans when only its order list tells: up to the
// highest pattern that the list names.
std::size_t ExtentFromOrders(const std::uint8_t* data);

// The order position that plays first, or -1 when the list has no pattern.
int FirstPosition(const Module& module);
// The position that plays after `pos` finishes, following jump entries
// (0xFF and 0x80+n with n >= 49 go to position 0), or -1 when none.
int NextPosition(const Module& module, int pos);
// Rows played until the song returns to a position it has played (pattern
// breaks end a pattern early). With the end mark, one pass of the tune.
int RowsPerPass(const Module& module);

}  // namespace sound::hsc
