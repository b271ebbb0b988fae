#include "frontend/web/web_keys.h"

#include "frontend/cli/keys.h"

namespace frontend::web {
namespace {

struct Named {
  std::string_view browser;
  const char* name;  // the script key name
};
constexpr Named kNamed[] = {
    {"Escape", "Esc"},  {"Enter", "Enter"},    {"Tab", "Tab"},        {"Backspace", "Backspace"},
    {"ArrowUp", "Up"},  {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"PageUp", "PgUp"}, {"PageDown", "PgDn"},  {"Home", "Home"},      {"End", "End"},
    {"Insert", "Ins"},  {"Delete", "Del"},
};

}  // namespace

std::optional<pc::kbd::Key> KeyFromBrowser(std::string_view key, bool ctrl) {
  for (const Named& n : kNamed)
    if (n.browser == key) return KeyByName(n.name);
  // F1..F12 carry their names already.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9')
    return KeyByName(key);
  if (key.size() != 1) return std::nullopt;
  const char c = key[0];
  if (ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
    const char lower = static_cast<char>(c | 0x20);
    auto base = KeyForChar(lower);
    return pc::kbd::Key{static_cast<std::uint8_t>(lower - 'a' + 1),
                        base ? base->scan : std::uint8_t{0}};
  }
  if (ctrl) return std::nullopt;
  return KeyForChar(c);
}

}  // namespace frontend::web
