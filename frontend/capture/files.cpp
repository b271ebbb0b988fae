/*
 * Reads small inputs whole and writes the frontends' captures. The PNG, log and WAV writers take
 * the same path: Create on an OutputFile, writes to its stream, then Commit, which is also told
 * when a write failed. The log and WAV writers live across many calls, so they keep the first
 * failure in failed_errno_ and report it at Close. The screen conversion touches no file and
 * returns a string.
 */
#include "frontend/capture/files.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "frontend/base/cp437.h"

namespace frontend {
namespace {

// Lowest byte first, whatever the host's byte order: 44100 (AC44h) in 4 bytes becomes 44 AC 00 00.
void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// libpng's failures are told by the caller, with the system's reason.
void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarned(png_structp, png_const_charp) {}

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
    // A signal that interrupts the wait is no read error, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reason = std::strerror(errno), false;
    if (n == 0) return true;
    // Tested before the append, so `text` never grows past the limit; an input of exactly `limit`
    // bytes passes.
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
  // The path may name another file since the stat() above, so the open descriptor is asked again.
  // ReadSmallStream likewise counts the bytes itself, as the file may have grown.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) reason = "not a regular file";
  ok = ok && ReadSmallStream(fd, text, reason, limit);
  close(fd);
  return ok;
}

bool WritePng(const std::string& path, const pc::video::Image& image, OutputError& error) {
  OutputFile out;
  if (!out.Create(path, error)) return false;
  std::FILE* f = out.stream();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Cleared so that a failure below does not report a leftover error.
  errno = 0;
  // Every libpng failure after this point jumps back here through PngFailed, and setjmp then
  // returns nonzero. `png` and `info` are set before it and not changed until they are destroyed,
  // so they are still valid after the jump.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    error = WriteError(errno);
    png_destroy_write_struct(&png, &info);
    return out.Commit(error, true);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are taken while tests and scripts wait: the fastest level,
  // and no row filters (flat palette pictures gain little from them).
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // Rows are packed RGB without padding: at width 320, row 2 starts at byte 2 * 320 * 3 = 1920.
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.Commit(error);
}

bool WriteBytes(const std::string& path, const void* data, std::size_t size, OutputError& error) {
  return WriteWholeFile(path, data, size, error);
}

bool OplLogFile::Close(OutputError& error) {
  if (failed_errno_) error = WriteError(failed_errno_);
  return out_.Commit(error, failed_errno_ != 0);
}

bool OplLogFile::Open(const std::string& path, OutputError& error) {
  return out_.Create(path, error);
}

void OplLogFile::Write(pc::Micros t, std::uint8_t reg, std::uint8_t value) {
  std::FILE* f = out_.stream();
  // After one failed write the rest are skipped, so the first reason is the one Close reports.
  if (!f || failed_errno_) return;
  if (std::fprintf(f, "%" PRIu64 ".%03u %02X %02X\n", t / 1000, static_cast<unsigned>(t % 1000),
                   reg, value) < 0 ||
      std::fflush(f) != 0)
    failed_errno_ = errno ? errno : EIO;
}

// RIFF/RF64 "WAVE", the reserved chunk (JUNK or ds64), "fmt ", "data".
constexpr std::size_t kWavHeader = 12 + 36 + 24 + 8;

bool WavWriter::Open(const std::string& path, OutputError& error) {
  if (!out_.Create(path, error)) return false;
  std::uint8_t header[kWavHeader] = {};
  // Zeros hold the header's 80 bytes, because the sizes are not known yet. A failure here does not
  // make Open fail; Close reports it.
  if (std::fwrite(header, 1, sizeof header, out_.stream()) !=
      sizeof header)  // completed by Close()
    failed_errno_ = errno ? errno : EIO;
  return true;
}

void WavWriter::Append(const std::int16_t* samples, std::size_t frames) {
  std::FILE* file = out_.stream();
  if (!file) return;
  std::uint8_t buf[4096 * 4];
  // Samples go out in blocks of up to 4096 frames, 4 bytes each, converted to little-endian on the
  // way.
  while (frames) {
    std::size_t n = frames < 4096 ? frames : 4096;
    for (std::size_t i = 0; i < n * 2; ++i)
      PutLe(buf + i * 2, static_cast<std::uint16_t>(samples[i]), 2);
    if (std::fwrite(buf, 4, n, file) != n && !failed_errno_) failed_errno_ = errno ? errno : EIO;
    samples += n * 2;
    frames -= n;
    frames_ += n;
  }
}

bool WavWriter::Close(OutputError& error) {
  std::FILE* file = out_.stream();
  if (!file) return true;
  // The RIFF size leaves out the file's first 8 bytes. One second of sound has 44100 * 4 = 176400
  // data bytes and a RIFF size of 176472.
  const std::uint64_t data = frames_ * 4, riff = kWavHeader - 8 + data;
  const bool rf64 = riff > riff_limit_;
  auto put64 = [](std::uint8_t* p, std::uint64_t v) {
    PutLe(p, static_cast<std::uint32_t>(v), 4);
    PutLe(p + 4, static_cast<std::uint32_t>(v >> 32), 4);
  };
  std::uint8_t h[kWavHeader] = {};
  std::memcpy(h, rf64 ? "RF64" : "RIFF", 4);
  // In an RF64 file the 32-bit size fields hold FFFFFFFFh, which sends readers to the 64-bit sizes
  // in "ds64".
  PutLe(h + 4, rf64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(riff), 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, rf64 ? "ds64" : "JUNK", 4);
  // Three 64-bit values and a 32-bit table count make 28 bytes, so the chunk ends at 48, where
  // "fmt " starts. As "JUNK" its body stays zero.
  PutLe(h + 16, 28, 4);
  if (rf64) {
    put64(h + 20, riff);
    put64(h + 28, data);
    put64(h + 36, frames_);  // the sample count; no table entries follow
  }
  std::memcpy(h + 48, "fmt ", 4);
  PutLe(h + 52, 16, 4);
  PutLe(h + 56, 1, 2);  // PCM
  PutLe(h + 58, 2, 2);  // stereo
  PutLe(h + 60, 44100, 4);
  PutLe(h + 64, 44100 * 4, 4);
  PutLe(h + 68, 4, 2);
  PutLe(h + 70, 16, 2);
  std::memcpy(h + 72, "data", 4);
  PutLe(h + 76, rf64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(data), 4);
  // The finished header overwrites the zeros at the start, so it has to come after the last
  // sample.
  if (!failed_errno_ &&
      (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file) != sizeof h))
    failed_errno_ = errno ? errno : EIO;
  if (failed_errno_) error = WriteError(failed_errno_);
  return out_.Commit(error, failed_errno_ != 0);
}

std::string TextScreenAsAnsi(const std::uint8_t* mem, int last_row) {
  // VGA colour order to ANSI colour order (blue and red swapped).
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out;
  // No attribute equals -1, so the first cell written in a row always sets its colours.
  int cur = -1;
  for (int r = 0; r < last_row && r < 25; ++r) {
    int end = 80;  // trailing blanks on black need no output
    while (end > 0 && mem[(r * 80 + end - 1) * 2] == ' ' &&
           (mem[(r * 80 + end - 1) * 2 + 1] & 0x70) == 0)
      --end;
    for (int c = 0; c < end; ++c) {
      // The blink bit is masked off and has no effect on the output.
      std::uint8_t ch = mem[(r * 80 + c) * 2], attr = mem[(r * 80 + c) * 2 + 1] & 0x7F;
      if (attr != cur) {
        int fg = attr & 7, bg = (attr >> 4) & 7;
        // Attribute 1Eh has foreground 6 with the bright bit, 90 + 3 = 93, and background 1, 40 +
        // 4 = 44.
        out += "\x1b[0;" + std::to_string((attr & 8 ? 90 : 30) + kAnsi[fg]) + ";" +
               std::to_string(40 + kAnsi[bg]) + "m";
        cur = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
    }
    // Reset before the line break, so that a background colour does not run on into the terminal's
    // next line.
    out += "\x1b[0m\n";
    cur = -1;
  }
  return out;
}

}  // namespace frontend
