#include "frontend/web/web_keys.h"

#include <gtest/gtest.h>

#include "frontend/cli/keys.h"

namespace frontend::web {
namespace {

using pc::kbd::Key;

struct Case {
  const char* key;
  bool ctrl;
  std::optional<Key> want;
};

TEST(KeyFromBrowser, MapsThePageKeysToTheKeysTheWindowGives) {
  const Case cases[] = {
      {"Escape", false, KeyByName("Esc")},
      {"Enter", false, KeyByName("Enter")},
      {"ArrowUp", false, KeyByName("Up")},
      {"PageDown", false, KeyByName("PgDn")},
      {"End", false, KeyByName("End")},
      {"Delete", false, KeyByName("Del")},
      {"F1", false, KeyByName("F1")},
      {"F12", false, KeyByName("F12")},
      {"a", false, KeyForChar('a')},
      {"Q", false, KeyForChar('Q')},
      {" ", false, KeyByName("Space")},
      {"?", false, KeyForChar('?')},
      // Ctrl with a letter is its control character on the letter's key.
      {"c", true, Key{3, KeyForChar('c')->scan}},
      {"Z", true, Key{26, KeyForChar('z')->scan}},
      // Nothing for keys the PC has no use for, or characters it cannot type.
      {"Shift", false, std::nullopt},
      {"F13", false, std::nullopt},
      {"F", true, Key{6, KeyForChar('f')->scan}},
      {"MediaPlayPause", false, std::nullopt},
      {"\xC3\xA9", false, std::nullopt},
      {"1", true, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto got = KeyFromBrowser(c.key, c.ctrl);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->ascii, c.want->ascii);
      EXPECT_EQ(got->scan, c.want->scan);
    }
  }
}

}  // namespace
}  // namespace frontend::web
