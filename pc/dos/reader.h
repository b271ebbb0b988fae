// A DOS file read through a fixed buffer, the way the programs' run-time
// library reads text: one DOS read per refill, of the buffer's size or of
// what is left of an optional byte limit. A short read is data; a read of
// nothing is the end, tried again by the next refill.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/dos/dos.h"

namespace pc::dos {

class BufferedReader {
 public:
  explicit BufferedReader(std::uint32_t buffer_size);
  // Reads `handle` from its current position; the byte count starts again.
  void Attach(int handle);
  int handle() const { return handle_; }
  // At most this many bytes are read from the file in all.
  static constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;
  void SetLimit(std::uint32_t bytes) { limit_ = bytes; }

  // Makes the next byte available, refilling when the buffer is used up.
  // False at the end, at the limit or when the read failed (see error()).
  bool Fill();
  // The next byte; only after Fill() said there is one.
  std::uint8_t Peek() const { return buffer_[at_]; }
  std::uint8_t NextByte() { return buffer_[at_++]; }
  // Empties the buffer: the next Fill() reads.
  void Drop() {
    start_ += filled_;
    at_ = filled_ = 0;
  }
  // Moves to a file position still in the buffer; false (and nothing moves)
  // when it is not there.
  bool MoveTo(std::uint32_t pos);
  // Seeks the file to `pos` and empties the buffer.
  Error SeekTo(std::uint32_t pos);

  // Bytes read from the file since Attach.
  std::uint32_t Taken() const { return taken_; }
  // The failure of the last refill; kNone after one that worked.
  Error error() const { return error_; }

 private:
  std::vector<std::uint8_t> buffer_;
  int handle_ = -1;
  std::uint32_t limit_ = kNoLimit, taken_ = 0;
  std::uint32_t start_ = 0;  // file position of the buffer's first byte
  std::uint32_t filled_ = 0, at_ = 0;
  Error error_ = Error::kNone;
};

}  // namespace pc::dos
