// Interim screens until the artwork lands.
#include "shell/screens.h"

namespace shell {
const std::uint8_t TitleScreen[kScreenBytes] = {};
const std::uint8_t HelpScreen[kScreenBytes] = {};
const std::uint8_t ExitScreen[kScreenBytes] = {};
}  // namespace shell
