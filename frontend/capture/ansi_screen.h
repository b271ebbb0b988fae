// The closing text screen for a terminal: ANSI-coloured UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace frontend {

// Rows 1..last_row of the text memory as UTF-8 with ANSI colour escapes.
std::string TextScreenAsAnsi(const std::uint8_t* text_memory, int last_row);

}  // namespace frontend
