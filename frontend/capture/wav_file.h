// The WAV file --audio-out writes.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/capture/output_file.h"

namespace frontend {

// Streams 44100 Hz 16-bit stereo to a WAV file; the header is completed on
// Close. The sizes of a RIFF header are 32-bit: a recording of more than
// 4 GiB (6 h 45 min) becomes an RF64 file, whose "ds64" chunk takes the
// place of the "JUNK" chunk that every recording reserves for it.
class WavWriter {
 public:
  // `riff_limit`: the largest RIFF size written as such (lower in tests).
  explicit WavWriter(std::uint64_t riff_limit = 0xFFFFFFFF) : riff_limit_(riff_limit) {}
  bool Open(const std::string& path, OutputError& error);
  void Append(const std::int16_t* samples, std::size_t frames);
  // Completes the header and puts the file in place; an unclosed writer
  // leaves no file.
  bool Close(OutputError& error);
  bool IsOpen() const { return out_.IsOpen(); }

 private:
  OutputFile out_;
  std::uint64_t frames_ = 0;
  int failed_errno_ = 0;  // the first failed write
  std::uint64_t riff_limit_;
};

}  // namespace frontend
