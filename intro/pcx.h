// The PCX reader of the intro: 8-bit single-plane pictures with a 256-colour
// palette behind a marker byte at the end, read through a LogoFile.
#pragma once
#include <cstdint>

#include "intro/logo_file.h"

namespace intro {

constexpr std::uint32_t kPcxHeaderBytes = 128;
constexpr std::uint32_t kPaletteBytes = 768;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr int kMaxLines = 200;  // lines drawn at most: the height of mode 13h

struct PcxHeader {
  bool usable = false;
  int height = 0;
  int bytes_per_line = 0;
};

// The fields of a 128-byte header that the intro uses; usable when it is a
// version 5, 8-bit, one-plane picture.
PcxHeader ParseHeader(const std::uint8_t* h);
// Reads and parses the header at `at`; false when the file ends first or it
// is not usable.
bool TryReadHeader(LogoFile& f, std::uint32_t at, PcxHeader& out);
// Walks the RLE data of `lines` lines as DecodePcxLine reads it; false when
// the file ends first.
bool SkipPcxData(LogoFile& f, int lines, int bytes_per_line);
// Offset of the picture to show: the first one after the image, or a later
// one when further pictures were appended behind it (the last one wins).
std::uint64_t FindPicture(LogoFile& f, std::uint64_t image_end);
// One RLE line at offset o of the A000h window; writes past the visible
// screen are dropped.
void DecodePcxLine(LogoFile& f, std::uint32_t o, int bytes_per_line);

}  // namespace intro
