// Script key names and characters as BIOS buffer entries.
#include "frontend/cli/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyByName, NamesGiveTheBiosEntries) {
  struct Case {
    const char* name;
    int ascii, scan;
  };
  // "a" and "A", or "1" and "!", share a scan code because they sit on one key. The ascii: form
  // leaves the scan code 0 and scan: leaves the character 0, so scan:0 is a valid entry of two
  // zeros.
  const Case cases[] = {
      {"Esc", 27, 1},       {"Enter", 13, 28}, {"Space", 32, 57},     {"Tab", 9, 15},
      {"Backspace", 8, 14}, {"Up", 0, 72},     {"Down", 0, 80},       {"Left", 0, 75},
      {"Right", 0, 77},     {"PgUp", 0, 73},   {"PgDn", 0, 81},       {"Home", 0, 71},
      {"End", 0, 79},       {"Ins", 0, 82},    {"Del", 0, 83},        {"F1", 0, 59},
      {"F10", 0, 68},       {"F11", 0, 133},   {"F12", 0, 134},       {"a", 'a', 30},
      {"A", 'A', 30},       {"1", '1', 2},     {"!", '!', 2},         {"/", '/', 53},
      {"~", '~', 41},       {"\\", '\\', 43},  {"ascii:1b", 0x1B, 0}, {"ascii:FF", 0xFF, 0},
      {"scan:3B", 0, 0x3B}, {"scan:0", 0, 0},
  };
  for (const Case& c : cases) {
    const auto k = frontend::KeyByName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->ascii, c.ascii) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
}

// Names must match in full and in case. The hex forms refuse an empty number, a sign, a 0x prefix
// and 100, which is 256 and does not fit a byte.
TEST(KeyByName, RejectsWhatIsNotAKey) {
  for (const char* name : {"", "esc", "Escape", "F0", "F13", "ab", "ascii:", "ascii:100",
                           "ascii:-1", "ascii:1g", "scan:0x10", "\x7f", "\t"})
    EXPECT_FALSE(frontend::KeyByName(name).has_value()) << name;
}

TEST(KeyForChar, OnlyPrintableAscii) {
  EXPECT_FALSE(frontend::KeyForChar('\n').has_value());
  EXPECT_FALSE(frontend::KeyForChar('\x7f').has_value());
  // Where char is signed this value is negative, so the lower bound must catch it.
  EXPECT_FALSE(frontend::KeyForChar(static_cast<char>(0xE9)).has_value());
  EXPECT_EQ(frontend::KeyForChar(' ')->scan, 57);
  EXPECT_EQ(frontend::KeyForChar('M')->scan, 50);
}

}  // namespace
