// Internal entry of the HSC player for a module whose size is known.
#pragma once
#include "sound/hsc_module.h"

namespace sound {

// HscPlay for a module view: patterns beyond what it holds play as empty.
void HscPlayModule(const hsc::Module& module);

}  // namespace sound
