// Host-side output files of the frontends: PNG screenshots, WAV audio, and
// the text screen as ANSI-coloured UTF-8 for a terminal.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/capture/output_file.h"
#include "pc/machine.h"

namespace frontend {

// Each output is written whole or not at all (see output_file.h).
bool WritePng(const std::string& path, const pc::video::Image& image, OutputError& error);
bool WriteBytes(const std::string& path, const void* data, std::size_t size, OutputError& error);

// The largest settings file or script read.
inline constexpr std::size_t kSmallFileLimit = 1u << 20;

// Reads a small input whole: a regular file of at most `limit` bytes, or
// with `fd` >= 0 (standard input) that stream's first bytes, up to `limit`.
// False with the reason ("not a regular file", "larger than 1 MiB", the
// system's words) when it cannot; `missing` then tells a name that does not
// exist (a dangling link counts as none) from one that cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& reason,
                   bool* missing = nullptr, std::size_t limit = kSmallFileLimit);
bool ReadSmallStream(int fd, std::string& text, std::string& reason,
                     std::size_t limit = kSmallFileLimit);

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

// The OPL log file: one line "TIME_MS REG VALUE" per register write, the
// virtual milliseconds with three decimals, register and value in hex
// (e.g. "1234.567 B0 31"). Each line is flushed as it is written.
class OplLogFile : public pc::OplLog {
 public:
  bool Open(const std::string& path, OutputError& error);
  void Write(pc::Micros time, std::uint8_t reg, std::uint8_t value) override;
  // Closes the file and puts it in place; false when a write failed (a
  // full disk). True when none was open.
  bool Close(OutputError& error);

 private:
  OutputFile out_;
  int failed_errno_ = 0;
};

// Rows 1..last_row of the text memory as UTF-8 with ANSI colour escapes.
std::string TextScreenAsAnsi(const std::uint8_t* text_memory, int last_row);

}  // namespace frontend
