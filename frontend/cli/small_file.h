// Small inputs named on the command line (the settings file, a script), read whole.
#pragma once
#include <cstddef>
#include <string>

namespace frontend {

// The largest settings file or script read.
inline constexpr std::size_t kSmallFileLimit = 1u << 20;

// Reads a small input whole: a regular file of at most `limit` bytes, or
// with `fd` >= 0 (standard input) that stream's first bytes, up to `limit`.
// False with the reason ("not a regular file", "larger than 1 MiB", the
// system's words) when it cannot; `missing` then tells a name that does not
// exist (a dangling link counts as none) from one that cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& reason,
                   bool* missing = nullptr, std::size_t limit = kSmallFileLimit);
bool ReadSmallStream(int fd, std::string& text, std::string& reason,
                     std::size_t limit = kSmallFileLimit);

}  // namespace frontend
