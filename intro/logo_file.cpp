#include "intro/logo_file.h"

#include <algorithm>

#include "pc/dos/dos.h"

namespace intro {

LogoFile OpenHandle(int handle) {
  LogoFile f;
  f.handle = handle;
  f.reader.Attach(handle);
  return f;
}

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
  if (!f.reader.MoveTo(f.pos)) {
    pc::dos::Check(f.reader.SeekTo(f.pos));
    if (!f.reader.Fill()) {
      pc::dos::Check(f.reader.error());
      return false;
    }
  }
  b = f.reader.NextByte();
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
