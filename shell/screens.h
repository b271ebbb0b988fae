// The three stored full-screen images (80x25 cells of character, attribute).
#pragma once
#include <cstdint>

namespace shell {

constexpr int kScreenBytes = 4000;
extern const std::uint8_t TitleScreen[kScreenBytes];
extern const std::uint8_t HelpScreen[kScreenBytes];
extern const std::uint8_t ExitScreen[kScreenBytes];
// The version as the screens show it ("0.2c" for 0.2.3), from the build.
extern const char kShownVersion[];

}  // namespace shell
