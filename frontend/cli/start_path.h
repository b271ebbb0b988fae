// The PATH argument: where the program starts, when the first argument that
// is not a host option names a host folder, an archive or a file. The DOS
// services decide what it is there (an archive is a folder unless
// --archives=files; a file is opened in its folder).
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

struct StartPath {
  enum class Kind {
    kNone,     // no argument, or a switch the program knows (never a path)
    kPath,     // a host folder or regular file
    kMissing,  // names neither: it goes to the program as before
  };
  Kind kind = Kind::kNone;
  std::filesystem::path path;  // kPath: absolute, without "." or ".." components
  // kMissing: why, when it is not simply that nothing has that name
  // ("too many levels of symbolic links"); empty otherwise.
  std::string reason;
};

// `switches`: the program's own switches, "|"-separated ("/nosound"),
// matched in any case.
StartPath ClassifyStart(const std::string& arg, const std::string& switches);

}  // namespace frontend
