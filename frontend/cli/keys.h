// PC key codes for host keys and script key names.
#pragma once
#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace frontend {

// Script key names: Esc Enter Space Tab Backspace Up Down Left Right PgUp
// PgDn Home End Ins Del F1..F12, one printable character, ascii:HEX, scan:HEX.
std::optional<pc::kbd::Key> KeyByName(std::string_view name);
// A printable ASCII character with its US-keyboard scan code.
std::optional<pc::kbd::Key> KeyForChar(char c);

}  // namespace frontend
