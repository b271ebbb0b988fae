// Interim OPL: no chip answers until the emulated device lands.
#include "pc/opl.h"

namespace pc::opl {
void Init() {}
std::uint64_t WriteCount() { return 0; }
}  // namespace pc::opl
