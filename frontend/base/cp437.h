// Code page 437 as Unicode, for showing text-mode cells in a terminal.
#pragma once
#include <cstdint>
#include <string>

#include "pc/utf8.h"

namespace frontend {

// The glyph a VGA shows for character code `c`: codes 00h-1Fh and 7Fh are the
// PC's pictures (smileys, card suits, arrows), not control characters; 00h
// shows as a space, FFh as a no-break space.
char32_t Cp437ToUnicode(std::uint8_t c);

using pc::AppendUtf8;

}  // namespace frontend
