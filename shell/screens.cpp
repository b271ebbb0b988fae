// The title, help and closing screens, drawn in shell/screens/*.txt and
// converted at build time by tools/screengen (see shell/screens.cmake).
#include "shell/screens.h"

#include "shell/screens_data.inc"

namespace shell {
const char kShownVersion[] = QB_SHOWN_VERSION;
}  // namespace shell
