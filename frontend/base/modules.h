// The program's own loadable modules (the recorder, the terminal's picture
// converter): parts that bring heavy libraries with them, loaded only by
// the runs that use them.
#pragma once
#include <string>

namespace frontend {

// The address of `entry` in the module file `name`, looked for in the
// package's library folder relative to the executable, then beside the
// executable (the build tree). Null with a one-line reason when the module
// is missing or cannot be loaded; a module once loaded stays loaded.
void* ModuleEntry(const char* name, const char* entry, std::string& error);

}  // namespace frontend
