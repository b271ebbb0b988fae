// The RIPscrip scene viewer on the 640x350 16-colour screen.
#pragma once
#include <string>

namespace rip {

void ViewRipFile(const std::string& name);
void SetMusicOn(bool on);

}  // namespace rip
