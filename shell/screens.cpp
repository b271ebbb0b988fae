// The title, help and closing screens, drawn in shell/screens/*.txt and
// converted at build time by tools/screengen (see shell/screens.cmake).
#include "shell/screens.h"

#if defined(QB_HAVE_SCREENS)
#include "shell/screens_data.inc"
#else
// Built without the screen conversion: blank screens keep the program usable.
namespace shell {
const std::uint8_t TitleScreen[kScreenBytes] = {};
const std::uint8_t HelpScreen[kScreenBytes] = {};
const std::uint8_t ExitScreen[kScreenBytes] = {};
}  // namespace shell
#endif
