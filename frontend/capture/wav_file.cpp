/*
 * Streams 16-bit stereo samples to a file behind an 80-byte header of zeros, and fills that header
 * in once the length is known. Open writes the zeros, Append adds frames and counts them, and
 * Close seeks back to the start to write the real sizes. The first write error is kept in
 * failed_errno_ and does not stop the calls in between; Close reports it.
 */
#include "frontend/capture/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace frontend {
namespace {

// Stores the low `bytes` bytes of v, lowest first, whatever the host's byte order: 44100 (0xAC44)
// in two bytes becomes 44 AC.
void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// RIFF/RF64 "WAVE", the reserved chunk (JUNK or ds64), "fmt ", "data".
constexpr std::size_t kWavHeader = 12 + 36 + 24 + 8;

bool WavWriter::Open(const std::string& path, OutputError& error) {
  if (!out_.Create(path, error)) return false;
  std::uint8_t header[kWavHeader] = {};
  if (std::fwrite(header, 1, sizeof header, out_.stream()) !=
      sizeof header)  // completed by Close()
    failed_errno_ = errno ? errno : EIO;
  return true;
}

void WavWriter::Append(const std::int16_t* samples, std::size_t frames) {
  std::FILE* file = out_.stream();
  if (!file) return;
  std::uint8_t buf[4096 * 4];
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
  // Without a stream there is nothing to finish, and that counts as success.
  if (!file) return true;
  // The RIFF size leaves out the first 8 bytes of the file: 200 frames give data = 800 and riff =
  // 72 + 800 = 872.
  const std::uint64_t data = frames_ * 4, riff = kWavHeader - 8 + data;
  const bool rf64 = riff > riff_limit_;
  auto put64 = [](std::uint8_t* p, std::uint64_t v) {
    PutLe(p, static_cast<std::uint32_t>(v), 4);
    PutLe(p + 4, static_cast<std::uint32_t>(v >> 32), 4);
  };
  std::uint8_t h[kWavHeader] = {};
  std::memcpy(h, rf64 ? "RF64" : "RIFF", 4);
  PutLe(h + 4, rf64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(riff), 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, rf64 ? "ds64" : "JUNK", 4);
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
  // After an earlier failure the header is not written; Commit learns of the failure from its
  // second argument.
  if (!failed_errno_ &&
      (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file) != sizeof h))
    failed_errno_ = errno ? errno : EIO;
  if (failed_errno_) error = WriteError(failed_errno_);
  return out_.Commit(error, failed_errno_ != 0);
}

}  // namespace frontend
