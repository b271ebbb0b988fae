/*
 * Bytes go to a uniquely named temporary beside the target, and Commit either renames it into
 * place or unlinks it. A non-empty write_path_ marks an output as open: Create sets it only on
 * success, and Commit and Discard clear it, so a later Discard finds nothing to do. WriteWholeFile
 * runs that sequence for a buffer in memory. OutputGuard keeps the identities of inputs and the
 * names of granted outputs; inputs must be added before outputs are claimed, because adding one
 * does not recheck earlier claims.
 */
#include "frontend/capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "frontend/cli/exit_codes.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

OutputError CreateError(int err) { return {kExitCantCreat, std::strerror(err)}; }

// A name no other output uses: hidden (no DOS program sees it), beside the
// final name so that the rename stays on one file system.
std::string TemporaryName(const fs::path& final_path, unsigned attempt) {
  static unsigned serial = 0;
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  // The process id separates processes and the serial separates calls within one. For shots/a.png
  // the name has the form shots/.a.png.PID-SERIAL-TICK.part.
  const std::string tag =
      std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
      std::to_string((static_cast<unsigned long long>(tick) + attempt) % 1000000);
  return (final_path.parent_path() / ("." + final_path.filename().string() + "." + tag + ".part"))
      .string();
}

}  // namespace

std::string OutputError::Message(const std::string& what) const {
  return std::string(status == kExitCantCreat ? "cannot create " : "cannot write ") + what + ": " +
         reason;
}

// A stream can fail without setting errno; zero then becomes EIO, so the message never gives
// success as its reason.
OutputError WriteError(int err) { return {kExitIoErr, std::strerror(err ? err : EIO)}; }

bool OutputFile::Create(const std::string& path, OutputError& error) {
  Discard();
  fs::path target = path;
  struct stat st;
  // stat follows links, so a link to a device counts as the device. A missing file fails here and
  // takes the temporary's path below.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return error = CreateError(EISDIR), false;
    // A device or a pipe: written in place.
    stream_ = std::fopen(path.c_str(), "wb");
    if (!stream_) return error = CreateError(errno), false;
    path_ = write_path_ = path;
    in_place_ = true;
    return true;
  }
  std::error_code ec;
  // rename would replace the link itself, so the link is resolved first.
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    const std::string temp = TemporaryName(target, attempt);
    // O_EXCL refuses a name that already exists instead of truncating that file; only this refusal
    // leads to another attempt. The umask narrows 0666.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return error = CreateError(errno), false;
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
      // Saved first, since close and unlink may change errno.
      const int err = errno;
      close(fd);
      unlink(temp.c_str());
      return error = CreateError(err), false;
    }
    path_ = target.string();
    write_path_ = temp;
    in_place_ = false;
    return true;
  }
  return error = CreateError(EEXIST), false;
}

bool OutputFile::Commit(OutputError& error, bool failed) {
  if (!IsOpen()) return !failed;
  // Cleared so that a stream error without an errno of its own is not reported with a stale one.
  errno = 0;
  bool ok = !failed;
  if (stream_) {
    // A write error the stream kept to itself shows here, with its errno.
    if (ok && (std::fflush(stream_) != 0 || std::ferror(stream_)))
      ok = false, error = WriteError(errno);
    // The stream is closed even after a failure, but the first error is the one kept.
    if (std::fclose(stream_) != 0 && ok) ok = false, error = WriteError(errno);
    stream_ = nullptr;
  }
  if (ok && !in_place_ && std::rename(write_path_.c_str(), path_.c_str()) != 0)
    ok = false, error = CreateError(errno);
  // An output written in place is never unlinked, as that would remove the device or pipe itself.
  if (!ok && !in_place_) unlink(write_path_.c_str());
  write_path_.clear();
  return ok;
}

// write_path_ stays set, so the output still counts as open and Commit goes straight to the
// rename.
void OutputFile::CloseStream() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void OutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (IsOpen() && !in_place_) unlink(write_path_.c_str());
  write_path_.clear();
}

void OutputGuard::AddInput(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) inputs_.insert({st.st_dev, st.st_ino});
}

void OutputGuard::AddInputFolder(const std::string& folder) {
  std::error_code ec;
  std::size_t seen = 0;
  constexpr std::size_t kMostFiles = 100000;  // a huge folder is not read for this
  // Entries of every kind count toward the limit, and an error ends the scan with what was
  // gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end && seen < kMostFiles;
       it.increment(ec), ++seen) {
    struct stat st;
    if (stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      inputs_.insert({st.st_dev, st.st_ino});
  }
}

std::string OutputGuard::Claim(const std::string& path, const std::string& what, bool shared) {
  std::error_code ec;
  // Different spellings give one key, such as a/../b.png and b.png, even when the file does not
  // exist yet.
  const std::string name = fs::weakly_canonical(fs::absolute(path, ec), ec).string();
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return {};  // a device or a pipe: nothing is replaced
  const Id id{exists ? st.st_dev : 0, exists ? st.st_ino : 0};
  if (exists && inputs_.count(id)) return what + " is an input; it is never overwritten";
  auto clash = outputs_.find(name);
  // A hard link has a different canonical name, so an existing file is also looked up by device
  // and inode, which lead back to the name first claimed.
  if (clash == outputs_.end() && exists) {
    auto same = output_ids_.find(id);
    if (same != output_ids_.end()) clash = outputs_.find(same->second.first);
  }
  // Both claims must be shared; one alone is not enough.
  if (clash != outputs_.end() && !(shared && clash->second.second))
    return what + " is the same file as " + clash->second.first;
  if (clash == outputs_.end()) {
    outputs_[name] = {what, shared};
    if (exists) output_ids_[id] = {name, shared};
  }
  return {};
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    OutputError& error) {
  OutputFile out;
  if (!out.Create(path, error)) return false;
  // A size of zero passes this test and leaves an empty file.
  const bool wrote = std::fwrite(data, 1, size, out.stream()) == size;
  if (!wrote) error = WriteError(errno);
  return out.Commit(error, !wrote);
}

}  // namespace frontend
