/*
 * Writes OPL register writes as text lines; the first failure stops the logging and is kept until
 * Close reports it.
 */
#include "frontend/capture/opl_log_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace frontend {

bool OplLogFile::Close(OutputError& error) {
  if (failed_errno_) error = WriteError(failed_errno_);
  return out_.Commit(error, failed_errno_ != 0);
}

bool OplLogFile::Open(const std::string& path, OutputError& error) {
  return out_.Create(path, error);
}

void OplLogFile::Write(pc::Micros t, std::uint8_t reg, std::uint8_t value) {
  std::FILE* f = out_.stream();
  if (!f || failed_errno_) return;
  // Microseconds split into whole milliseconds and a three-digit rest: 1234600 gives 1234.600.
  if (std::fprintf(f, "%" PRIu64 ".%03u %02X %02X\n", t / 1000, static_cast<unsigned>(t % 1000),
                   reg, value) < 0 ||
      std::fflush(f) != 0)
    failed_errno_ = errno ? errno : EIO;
}

}  // namespace frontend
