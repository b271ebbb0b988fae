#include "intro/pcx.h"

#include <algorithm>

#include "intro/intro.h"
#include "pc/video/video.h"

namespace intro {

PcxHeader ParseHeader(const std::uint8_t* h) {
  PcxHeader p;
  p.usable = h[0] == 10 && h[1] == 5 && h[3] == 8 && h[65] == 1;
  int ymin = h[6] | (h[7] << 8);
  int ymax = h[10] | (h[11] << 8);
  p.height = ymax - ymin + 1;
  p.bytes_per_line = h[66] | (h[67] << 8);
  return p;
}

bool TryReadHeader(LogoFile& f, std::uint32_t at, PcxHeader& out) {
  if (at > f.size || f.size - at < kPcxHeaderBytes) return false;
  SeekTo(f, at);
  std::uint8_t h[kPcxHeaderBytes];
  for (auto& b : h)
    if (!TryReadByte(f, b)) return false;
  out = ParseHeader(h);
  return out.usable;
}

bool SkipPcxData(LogoFile& f, int lines, int bytes_per_line) {
  for (int i = 0; i < lines; ++i) {
    for (int count = 0; count < bytes_per_line;) {
      std::uint8_t b, v;
      if (!TryReadByte(f, b)) return false;
      if (b >= 192) {
        if (!TryReadByte(f, v)) return false;
        count += b & 63;
      } else {
        ++count;
      }
    }
  }
  return true;
}

std::uint64_t FindPicture(LogoFile& f, std::uint64_t image_end) {
  std::uint64_t at = image_end;
  for (;;) {
    PcxHeader h;
    if (at >= f.size || !TryReadHeader(f, static_cast<std::uint32_t>(at), h)) return at;
    if (!SkipPcxData(f, std::clamp(h.height, 0, kMaxLines), h.bytes_per_line)) return at;
    std::uint64_t next = std::uint64_t{f.pos} + 1 + kPaletteBytes;
    std::uint8_t marker;
    PcxHeader later;
    if (!TryReadByte(f, marker) || marker != kPaletteMarker || next >= f.size ||
        !TryReadHeader(f, static_cast<std::uint32_t>(next), later))
      return at;
    at = next;
  }
}

void DecodePcxLine(LogoFile& f, std::uint32_t o, int bytes_per_line) {
  for (int count = 0; count < bytes_per_line;) {
    std::uint8_t b = ReadByte(f);
    int n = 1;
    if (b >= 192) {
      n = b & 63;
      b = ReadByte(f);
    }
    count += n;
    for (; n > 0; --n, ++o)
      if (o < kScreenBytes) pc::video::WriteA000(o, b);
  }
}

}  // namespace intro
