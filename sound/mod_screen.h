// The MOD screen: plays a ProTracker module until Esc.
#pragma once
#include <string>

namespace sound {

void PlayModFile(const std::string& name);

}  // namespace sound
