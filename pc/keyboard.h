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

// Character codes of the control keys (the ASCII half of their entries).
constexpr std::uint8_t kCharBackspace = 8, kCharTab = 9, kCharEnter = 13, kCharEsc = 27,
                       kCharSpace = 32;

// PC scan codes (set 1) of the keys the programs and the frontends name.
constexpr std::uint8_t kScanEsc = 1, kScanBackspace = 14, kScanTab = 15, kScanEnter = 28,
                       kScanSpace = 57;
constexpr std::uint8_t kScanF1 = 59, kScanF10 = 68, kScanF11 = 133, kScanF12 = 134;
constexpr std::uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75,
                       kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
                       kScanIns = 82, kScanDel = 83;
// F1..F10 are consecutive; F11 and F12 came later and sit elsewhere.
constexpr std::uint8_t FunctionKeyScan(int n) {
  return n <= 10 ? static_cast<std::uint8_t>(kScanF1 + n - 1)
                 : static_cast<std::uint8_t>(kScanF11 + n - 11);
}

// Host side: queue a key; false when the buffer is full.
bool Push(Key k);
// Guest side (BIOS 16h): a key waiting? (never blocks, never advances time)
bool HasKey();
std::optional<Key> Peek();
// Removes and returns the next key; blocks (advancing the clock) until one.
Key Read();
void Clear();  // empties the buffer
void Reset();  // power-on: an empty buffer
int Count();

}  // namespace pc::kbd
