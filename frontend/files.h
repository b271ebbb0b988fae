// Host-side output files of the frontends: PNG screenshots, WAV audio, and
// the text screen as ANSI-coloured UTF-8 for a terminal.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/machine.h"

namespace frontend {

bool WritePng(const std::string& path, const pc::video::Image& image);
bool WriteBytes(const std::string& path, const void* data, std::size_t size);

// Streams 44100 Hz 16-bit stereo to a WAV file; the header is completed on
// Close. The sizes of a RIFF header are 32-bit: a recording of more than
// 4 GiB (6 h 45 min) becomes an RF64 file, whose "ds64" chunk takes the
// place of the "JUNK" chunk that every recording reserves for it.
class WavWriter {
 public:
  // `riff_limit`: the largest RIFF size written as such (lower in tests).
  explicit WavWriter(std::uint64_t riff_limit = 0xFFFFFFFF) : riff_limit_(riff_limit) {}
  ~WavWriter();
  bool Open(const std::string& path);
  void Append(const std::int16_t* samples, std::size_t frames);
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
  std::uint64_t riff_limit_;
};

// The OPL log file: one line "TIME_MS REG VALUE" per register write, the
// virtual milliseconds with three decimals, register and value in hex
// (e.g. "1234.567 B0 31"). Each line is flushed as it is written.
class OplLogFile : public pc::OplLog {
 public:
  ~OplLogFile() override;
  bool Open(const std::string& path);
  void Write(pc::Micros time, std::uint8_t reg, std::uint8_t value) override;
  // Closes the file; false when a write failed (a full disk).
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Rows 1..last_row of the text memory as UTF-8 with ANSI colour escapes.
std::string TextScreenAsAnsi(const std::uint8_t* text_memory, int last_row);

}  // namespace frontend
