// BIOS keyboard buffer of (character, scan code) pairs with PC scan codes.
#pragma once
#include <cstdint>
#include <optional>

namespace pc::kbd {

struct Key {
  std::uint8_t ascii;  // 0 for extended keys
  std::uint8_t scan;   // PC scan code (F1 = 59, cursor block 71..81)
};

constexpr int kCapacity = 15;  // as the BIOS buffer

// Host side: queue a key; false when the buffer is full.
bool Push(Key k);
// Guest side (BIOS 16h): a key waiting? (never blocks, never advances time)
bool HasKey();
std::optional<Key> Peek();
// Removes and returns the next key; blocks (advancing the clock) until one.
Key Read();
void Clear();
int Count();

}  // namespace pc::kbd
