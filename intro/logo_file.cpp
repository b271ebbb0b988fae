#include "intro/logo_file.h"

#include <algorithm>

#include "pc/dos.h"

namespace intro {

LogoFile OpenMemory(const std::uint8_t* data, std::size_t size) {
  LogoFile f;
  f.data = data;
  f.size = static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFFFFFFu));
  return f;
}

std::uint32_t FileSize(LogoFile& f) {
  if (f.handle < 0) return f.size;
  return pc::dos::Check(pc::dos::Size(f.handle));
}

void SeekTo(LogoFile& f, std::uint32_t pos) { f.pos = pos; }

std::uint8_t ReadByte(LogoFile& f) {
  std::uint8_t b;
  if (!TryReadByte(f, b)) pc::dos::RunError(pc::dos::Error::kDiskRead);
  return b;
}

bool TryReadByte(LogoFile& f, std::uint8_t& b) {
  if (f.handle < 0) {
    if (f.pos >= f.size) return false;
    b = f.data[f.pos++];
    return true;
  }
  if (f.pos < f.buffer_start || f.pos >= f.buffer_start + f.buffer_fill) {
    pc::dos::Check(pc::dos::Seek(f.handle, f.pos));
    const std::uint32_t n = pc::dos::Check(pc::dos::Read(f.handle, f.buffer, sizeof f.buffer));
    f.buffer_start = f.pos;
    f.buffer_fill = n;
    if (n == 0) return false;
  }
  b = f.buffer[f.pos - f.buffer_start];
  ++f.pos;
  return true;
}

bool TryReadField(LogoFile& f, std::uint64_t at, int bytes, bool big_endian, std::uint64_t& out) {
  if (at > f.size - std::min<std::uint64_t>(f.size, bytes)) return false;
  SeekTo(f, static_cast<std::uint32_t>(at));
  out = 0;
  for (int i = 0; i < bytes; ++i) {
    std::uint8_t b;
    if (!TryReadByte(f, b)) return false;
    if (big_endian)
      out = (out << 8) | b;
    else
      out |= static_cast<std::uint64_t>(b) << (8 * i);
  }
  return true;
}

}  // namespace intro
