// How every output file of the host is written: under a temporary name in
// its own folder, renamed over its name only once it is complete. An
// earlier file of that name is either kept or replaced whole, never left
// half written; a failed or interrupted output leaves nothing behind.
//
// An output that is not a regular file (a device such as /dev/null, a
// pipe) is written in place: there is nothing to keep. A symbolic link is
// followed, so the file it names is the one replaced.
#pragma once
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace frontend {

// Why an output failed: the exit status (73: it could not be created, 74:
// writing it failed, as on a full disk) and the system's reason.
struct OutputError {
  int status = 0;
  std::string reason;  // "No space left on device"
  // "cannot write PATH: REASON" (or "cannot create ..."), `what` naming it.
  std::string Message(const std::string& what) const;
};

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary (or opens the device) for `path`, with a stdio
  // stream over it.
  bool Create(const std::string& path, OutputError& error);
  std::FILE* stream() const { return stream_; }
  // Where the bytes go, for libraries that open files themselves.
  const std::string& write_path() const { return write_path_; }
  bool IsOpen() const { return !write_path_.empty(); }
  // Closes the stream and renames the temporary into place. `failed`: an
  // earlier write failed with `error` (then nothing is renamed). Either
  // way the temporary is gone afterwards.
  bool Commit(OutputError& error, bool failed = false);
  // Closes and removes the temporary; the old file stays as it was.
  void Discard();
  // Closes the stream, keeping the temporary, for a library that writes the
  // file by its name (write_path()) instead.
  void CloseStream();

 private:
  std::string path_, write_path_;
  std::FILE* stream_ = nullptr;
  bool in_place_ = false;
};

// Outputs never overwrite what the run reads, nor each other: an output is
// refused when it is the same file (device and inode, through any link) as
// an input, or the same file or name as another output.
class OutputGuard {
 public:
  // A file the run reads; a folder: every regular file directly in it.
  void AddInput(const std::string& path);
  void AddInputFolder(const std::string& folder);
  // Empty when `path` (shown as `what`) may be written; else why not. A
  // `shared` output (a script's screenshot, taken again under one name) may
  // name an earlier shared one.
  std::string Claim(const std::string& path, const std::string& what, bool shared = false);

 private:
  struct Id {
    unsigned long long dev, ino;
    bool operator<(const Id& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  };
  std::set<Id> inputs_;
  std::map<std::string, std::pair<std::string, bool>> outputs_;  // name -> what, shared
  std::map<Id, std::pair<std::string, bool>> output_ids_;
};

// The error a failed write with `err` (an errno value) gives.
OutputError WriteError(int err);

// Writes `size` bytes as the file `path` (see above).
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    OutputError& error);

}  // namespace frontend
