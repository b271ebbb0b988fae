#include "frontend/cli/version.h"

#include <adplug/version.h>
#include <libopenmpt/libopenmpt.h>

namespace frontend {

std::string VersionText(const char* program_name, const std::string& frontend_libraries) {
  std::string text = std::string(program_name) + " " + QB_VERSION + "\n";
  text += frontend_libraries;
  // The library hands out a copy of the string that the caller frees.
  const char* openmpt = openmpt_get_string("library_version");
  text += std::string("libopenmpt ") + (openmpt ? openmpt : "?") + "\n";
  openmpt_free_string(openmpt);
  // The OPL2 device synthesises through AdPlug's emulators (pc/sound/opl_core.h).
  text +=
      "OPL: Nuked OPL3 (--opl=nuked, the default), Woody, Ken Silverman's and Satoh's "
      "emulators from AdPlug " ADPLUG_VERSION "\n";
  return text;
}

}  // namespace frontend
