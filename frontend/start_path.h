// The PATH argument: where the program starts, when the first argument that
// is not a host option names a host folder, an archive or a file.
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

struct StartPath {
  enum class Kind {
    kNone,     // no argument, or a switch the program knows (never a path)
    kFolder,   // a folder, or an archive shown as one: the current directory
    kFile,     // a file: its folder is current, and it is opened
    kMissing,  // names nothing on the host: it goes to the program as before
  };
  Kind kind = Kind::kNone;
  std::filesystem::path path;  // absolute and without "." or ".." (kFolder, kFile)
};

// `switches`: the program's own switches, "|"-separated ("/nosound"),
// matched in any case.
StartPath ClassifyStart(const std::string& arg, const std::string& switches,
                        bool archives_as_folders);

}  // namespace frontend
