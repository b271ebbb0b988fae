#include "frontend/keys.h"

#include <charconv>
#include <cstring>
#include <string>

namespace frontend {
namespace {

struct Named {
  const char* name;
  pc::kbd::Key key;
};
constexpr Named kNamed[] = {
    {"Esc", {27, 1}},       {"Enter", {13, 28}}, {"Space", {32, 57}}, {"Tab", {9, 15}},
    {"Backspace", {8, 14}}, {"Up", {0, 72}},     {"Down", {0, 80}},   {"Left", {0, 75}},
    {"Right", {0, 77}},     {"PgUp", {0, 73}},   {"PgDn", {0, 81}},   {"Home", {0, 71}},
    {"End", {0, 79}},       {"Ins", {0, 82}},    {"Del", {0, 83}},    {"F1", {0, 59}},
    {"F2", {0, 60}},        {"F3", {0, 61}},     {"F4", {0, 62}},     {"F5", {0, 63}},
    {"F6", {0, 64}},        {"F7", {0, 65}},     {"F8", {0, 66}},     {"F9", {0, 67}},
    {"F10", {0, 68}},       {"F11", {0, 133}},   {"F12", {0, 134}},
};

// US layout: the scan code of the key that produces each character.
std::uint8_t ScanOf(char c) {
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const std::uint8_t first[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    for (const char* set : {rows[r], shifted[r]}) {
      const char* p = std::strchr(set, c);
      if (c && p) {
        return static_cast<std::uint8_t>(first[r] + (p - set));
      }
    }
  }
  return c == ' ' ? 57 : 0;
}

std::optional<int> Hex(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < 0 || v > 255)
    return std::nullopt;
  return v;
}

}  // namespace

std::optional<pc::kbd::Key> KeyForChar(char c) {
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
