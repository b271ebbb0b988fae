// What a terminal can do, from its environment and its terminfo entry: how
// many colours it shows, and whether it can position the cursor at all.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

enum class TermColours {
  k16,      // the 16 ANSI colours (SGR 30-37, 90-97; 40-47, 100-107)
  k256,     // xterm's 256 (SGR 38;5;N), of which 16-255 are fixed
  kDirect,  // 24-bit (SGR 38;2;R;G;B)
};

// COLORTERM=truecolor or 24bit (or a TERM naming direct colour): 24-bit;
// a TERM ending in -256color: 256; every other terminal: 16.
TermColours ColourDepthOf(char** envp);

// A 24-bit background set and read back (DECRQSS), then reset: a terminal
// that keeps it has direct colour.
inline constexpr const char* kTermDirectColourQuery = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
// Whether the terminal's answer to kTermDirectColourQuery keeps the colour
// (DECRQSS "1$r...2;1;2;3m", with ';' or ':' between the parameters).
bool AnswersDirectColour(const std::string& answers);

// The nearest of the 16 ANSI colours, taking them as the VGA palette (as the
// Linux console shows them): the 16 VGA colours map onto them exactly.
int AnsiColourOf(std::uint32_t rgb);
// The nearest of xterm's fixed colours 16-255 (the 6x6x6 cube and the greys).
int Xterm256ColourOf(std::uint32_t rgb);

// Whether a compiled terminfo entry (legacy or extended-number format) has
// cursor addressing (cup); nullopt when the bytes are no terminfo entry.
std::optional<bool> TerminfoHasCursorAddressing(std::string_view entry);

// Empty when the terminal of `envp` can be drawn on; else why not, in a few
// words ("TERM=dumb cannot position the cursor"). A terminal whose entry
// terminfo does not hold is taken as one that can when its name is a known
// kind (xterm*, screen*, tmux*, linux, vt1xx, rxvt*, ...).
std::string TerminalCannotDraw(char** envp);

}  // namespace frontend
