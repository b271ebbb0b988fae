#include "frontend/cli/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace frontend {
namespace {

std::string LimitText(std::size_t limit) {
  return limit % (1u << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                 : std::to_string(limit) + " bytes";
}

}  // namespace

bool ReadSmallStream(int fd, std::string& text, std::string& reason, std::size_t limit) {
  text.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reason = std::strerror(errno), false;
    if (n == 0) return true;
    if (text.size() + static_cast<std::size_t>(n) > limit)
      return reason = "larger than " + LimitText(limit), false;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

bool ReadSmallFile(const std::string& path, std::string& text, std::string& reason, bool* missing,
                   std::size_t limit) {
  if (missing) *missing = false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (missing) *missing = errno == ENOENT;
    return reason = std::strerror(errno), false;
  }
  if (!S_ISREG(st.st_mode)) return reason = "not a regular file", false;
  if (static_cast<std::uint64_t>(st.st_size) > limit)
    return reason = "larger than " + LimitText(limit), false;
  // Non-blocking, so that a pipe put in its place since cannot hold the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return reason = std::strerror(errno), false;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) reason = "not a regular file";
  ok = ok && ReadSmallStream(fd, text, reason, limit);
  close(fd);
  return ok;
}

}  // namespace frontend
