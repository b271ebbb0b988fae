/*
 * Maps key names and characters to a PC key's ASCII and scan code pair. KeyByName tries the table
 * of names first, then a single character through KeyForChar, then the ascii: and scan: hex forms.
 * KeyForChar takes its scan code from the US layout rows in ScanOf.
 */
#include "frontend/cli/keys.h"

#include <charconv>
#include <cstring>
#include <string>

namespace frontend {
namespace {

struct Named {
  const char* name;
  pc::kbd::Key key;
};
using namespace pc::kbd;
// Keys that give no character have 0 as their first code and are told apart by the scan code.
constexpr Named kNamed[] = {
    {"Esc", {kCharEsc, kScanEsc}},
    {"Enter", {kCharEnter, kScanEnter}},
    {"Space", {kCharSpace, kScanSpace}},
    {"Tab", {kCharTab, kScanTab}},
    {"Backspace", {kCharBackspace, kScanBackspace}},
    {"Up", {0, kScanUp}},
    {"Down", {0, kScanDown}},
    {"Left", {0, kScanLeft}},
    {"Right", {0, kScanRight}},
    {"PgUp", {0, kScanPgUp}},
    {"PgDn", {0, kScanPgDn}},
    {"Home", {0, kScanHome}},
    {"End", {0, kScanEnd}},
    {"Ins", {0, kScanIns}},
    {"Del", {0, kScanDel}},
    {"F1", {0, FunctionKeyScan(1)}},
    {"F2", {0, FunctionKeyScan(2)}},
    {"F3", {0, FunctionKeyScan(3)}},
    {"F4", {0, FunctionKeyScan(4)}},
    {"F5", {0, FunctionKeyScan(5)}},
    {"F6", {0, FunctionKeyScan(6)}},
    {"F7", {0, FunctionKeyScan(7)}},
    {"F8", {0, FunctionKeyScan(8)}},
    {"F9", {0, FunctionKeyScan(9)}},
    {"F10", {0, FunctionKeyScan(10)}},
    {"F11", {0, FunctionKeyScan(11)}},
    {"F12", {0, FunctionKeyScan(12)}},
};

// US layout: the scan code of the key that produces each character.
std::uint8_t ScanOf(char c) {
  // Each row holds neighbouring keys, so a scan code is the row's first code plus the column: 'm'
  // is at column 7 of the last row, 43 + 7 = 50. The shifted rows must keep the same columns, so
  // that 'M' gives 50 too.
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const std::uint8_t first[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    for (const char* set : {rows[r], shifted[r]}) {
      const char* p = std::strchr(set, c);
      // strchr also finds the terminating zero, so c = 0 has to be ruled out.
      if (c && p) {
        return static_cast<std::uint8_t>(first[r] + (p - set));
      }
    }
  }
  return c == ' ' ? pc::kbd::kScanSpace : 0;
}

std::optional<int> Hex(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  // from_chars stops at the first character that is no hex digit, so p must reach the end: "1g"
  // and "0x10" fail here.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < 0 || v > 255)
    return std::nullopt;
  return v;
}

}  // namespace

std::optional<pc::kbd::Key> KeyForChar(char c) {
  // Bytes from 0x80 up fail whether char is signed (negative) or not (above 126).
  if (c < 32 || c > 126) return std::nullopt;
  return pc::kbd::Key{static_cast<std::uint8_t>(c), ScanOf(c)};
}

std::optional<pc::kbd::Key> KeyByName(std::string_view name) {
  for (const auto& n : kNamed)
    if (name == n.name) return n.key;
  if (name.size() == 1) return KeyForChar(name[0]);
  if (name.starts_with("ascii:")) {
    if (auto v = Hex(name.substr(6))) return pc::kbd::Key{static_cast<std::uint8_t>(*v), 0};
  } else if (name.starts_with("scan:")) {
    if (auto v = Hex(name.substr(5))) return pc::kbd::Key{0, static_cast<std::uint8_t>(*v)};
  }
  return std::nullopt;
}

}  // namespace frontend
