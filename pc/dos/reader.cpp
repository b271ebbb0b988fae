/*
 * Serves a file through a movable window: start_ is the file position of the first buffered byte,
 * and at_ runs up to filled_, where Fill() loads the next block.
 */
#include "pc/dos/reader.h"

#include <algorithm>

namespace pc::dos {

BufferedReader::BufferedReader(std::uint32_t buffer_size) : buffer_(std::max(buffer_size, 1u)) {}

void BufferedReader::Attach(int handle) {
  handle_ = handle;
  taken_ = start_ = filled_ = at_ = 0;
  error_ = Error::kNone;
}

bool BufferedReader::Fill() {
  if (at_ < filled_) return true;
  start_ += filled_;
  filled_ = at_ = 0;
  error_ = Error::kNone;
  std::uint32_t want = static_cast<std::uint32_t>(buffer_.size());
  // The inner min stops the unsigned subtraction wrapping when the limit is below taken_. Limit 6,
  // buffer 4: the second read wants min(4, 6 - 4) = 2.
  if (limit_ != kNoLimit) want = std::min(want, limit_ - std::min(limit_, taken_));
  if (want == 0) return false;
  const Result<std::uint32_t> got = Read(handle_, buffer_.data(), want);
  if (!got) {
    error_ = got.error();
    return false;
  }
  filled_ = *got;
  taken_ += filled_;
  return filled_ != 0;
}

bool BufferedReader::MoveTo(std::uint32_t pos) {
  if (pos < start_ || pos - start_ >= filled_) return false;
  at_ = pos - start_;
  return true;
}

Error BufferedReader::SeekTo(std::uint32_t pos) {
  filled_ = at_ = 0;
  const Result<std::uint32_t> r = Seek(handle_, pos);
  if (r) start_ = pos;
  return r.error();
}

}  // namespace pc::dos
