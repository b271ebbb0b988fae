// Byte reader over the program's own file (a DOS handle, through a buffer)
// or, for tests and fuzzing, over bytes in memory. Reading past the end or a
// failing DOS call ends the program with the I/O error number (100 for a
// read past the end).
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/dos/reader.h"

namespace intro {

struct LogoFile {
  int handle = -1;
  const std::uint8_t* data = nullptr;  // memory backing when handle < 0
  std::uint32_t size = 0;
  std::uint32_t pos = 0;
  pc::dos::BufferedReader reader{512};
};
LogoFile OpenHandle(int handle);
LogoFile OpenMemory(const std::uint8_t* data, std::size_t size);
std::uint32_t FileSize(LogoFile& f);
void SeekTo(LogoFile& f, std::uint32_t pos);
std::uint8_t ReadByte(LogoFile& f);
// The next byte; false at the end of the file.
bool TryReadByte(LogoFile& f, std::uint8_t& b);
// Little- or big-endian field of `bytes` bytes at `at`; false past the end.
bool TryReadField(LogoFile& f, std::uint64_t at, int bytes, bool big_endian, std::uint64_t& out);

}  // namespace intro
