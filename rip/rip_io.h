// File reading for the RIP viewer: the scene file character by character and
// icon files whole. A read that fails after a file was found ends the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos/dos.h"

namespace rip {

// The run-time error report shown before a failed I/O operation ends the
// program (pc::dos::Check).
void ReportRunError(pc::dos::Error error);

// A scene is read at most this far; the rest of a larger file is ignored,
// as if the data ended there (16 MiB: a hundred times the largest scenes).
constexpr std::uint32_t kSceneLimit = 16u << 20;
// For tests: a lower limit for the scenes opened from now on (0: kSceneLimit).
void SetSceneLimit(std::uint32_t bytes);
// The bytes of the scene file taken so far.
std::uint32_t SceneBytesRead();
// Forgets any scene file and the test limit (for tests).
void ResetRipIo();

// Opens the scene file; a failure is fatal.
void OpenSceneFile(const std::string& name);
// The next character of the scene; 26 past the end of the data.
std::uint8_t ReadSceneChar();
// True when the next character is 26 or the data are exhausted.
bool SceneEnded();
void CloseSceneFile();

// Reads a whole file into `out`; false (and `out` empty) when the file has
// more than `limit` bytes.
bool ReadWholeFile(const std::string& name, std::uint32_t limit, std::vector<std::uint8_t>& out);

}  // namespace rip
