// Stroked-font images: reader and writer.
#include "rip/chr.h"

#include <algorithm>

namespace chr {
namespace {

constexpr std::size_t kHeaderSize = 0x80;
constexpr std::size_t kStrokeHeaderSize = 16;
// Bounds the strokes Parse collects for one glyph; a glyph with more never reaches its end mark
// and the image is rejected.
constexpr std::size_t kMaxStrokesPerGlyph = 4096;

// Little-endian and without a bounds check, so callers verify that both bytes exist first.
unsigned U16(std::span<const std::uint8_t> d, std::size_t at) { return d[at] | (d[at + 1] << 8); }

// Drops the operation bit and sign-extends the remaining seven: 3Fh is 63, 40h is -64 and 7Fh is
// -1.
int Signed7(std::uint8_t b) {
  const int v = b & 0x7F;
  return v >= 64 ? v - 128 : v;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The inverse of Signed7 for -64 to 63, leaving bit 7 clear for the operation: -1 becomes 7Fh, and
// 100 is limited to 63.
std::uint8_t Clamp7(int v) { return static_cast<std::uint8_t>(std::clamp(v, -64, 63) & 0x7F); }

}  // namespace

std::optional<Font> Parse(std::span<const std::uint8_t> d) {
  if (d.size() < 4 || d[0] != 'P' || d[1] != 'K') return std::nullopt;
  // The description ends with 1Ah within the first 256 bytes.
  std::size_t at = 2;
  const std::size_t limit = std::min<std::size_t>(d.size(), 256);
  while (at < limit && d[at] != 0x1A) ++at;
  if (at >= limit) return std::nullopt;
  ++at;
  // The next six bytes are the header size and the four name letters.
  if (at + 6 > d.size()) return std::nullopt;
  const std::size_t header_size = U16(d, at);
  Font font;
  font.name.assign(reinterpret_cast<const char*>(&d[at + 2]), 4);

  const std::size_t sh = header_size;
  if (sh + kStrokeHeaderSize > d.size() || d[sh] != '+') return std::nullopt;
  const std::size_t count = U16(d, sh + 1);
  font.first = d[sh + 4];
  const std::size_t strokes_at = sh + U16(d, sh + 5);
  font.cap = static_cast<std::int8_t>(d[sh + 8]);
  font.baseline = static_cast<std::int8_t>(d[sh + 9]);
  font.descender = static_cast<std::int8_t>(d[sh + 10]);
  // Character codes are single bytes, so the last glyph may not go past 255. This also limits
  // count to 256, which keeps the table sizes below small.
  if (count == 0 || font.first + count > 256) return std::nullopt;
  const std::size_t offsets_at = sh + kStrokeHeaderSize;
  const std::size_t widths_at = offsets_at + 2 * count;
  if (widths_at + count > d.size() || strokes_at > d.size()) return std::nullopt;

  font.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    Glyph& g = font.glyphs[i];
    g.width = d[widths_at + i];
    // Offsets count from the start of the stroke data. One that points past the image skips the
    // loop, leaves ended false and fails the parse.
    std::size_t p = strokes_at + U16(d, offsets_at + 2 * i);
    bool ended = false;
    while (p + 2 <= d.size() && g.strokes.size() <= kMaxStrokesPerGlyph) {
      const std::uint8_t bx = d[p], by = d[p + 1];
      p += 2;
      const bool op1 = bx & 0x80, op2 = by & 0x80;
      if (!op1 && !op2) {
        ended = true;
        break;
      }
      if (!op1) continue;  // scan mark
      // The x byte's top bit is known to be set here, so the y byte's top bit alone separates a
      // draw from a move.
      g.strokes.push_back({op2 ? Op::Draw : Op::Move, Signed7(bx), Signed7(by)});
    }
    if (!ended) return std::nullopt;
  }
  return font;
}

// For Parse to read the result back, the description must not contain 1Ah and may have at most 251
// characters, since the end mark at 4 + length has to lie within the first 256 bytes.
std::vector<std::uint8_t> Write(const Font& font, const std::string& description) {
  std::vector<std::uint8_t> out(4 + description.size() + 1);
  out[0] = 'P', out[1] = 'K', out[2] = 8, out[3] = 8;
  std::copy(description.begin(), description.end(), out.begin() + 4);
  out[4 + description.size()] = 0x1A;
  const std::size_t header_at = out.size();
  // The header is normally 128 bytes and grows only when a long description pushes its 12 bytes of
  // fields past that: 200 characters give 205 + 12 = 217.
  const std::size_t header_size = std::max(kHeaderSize, header_at + 12);
  out.resize(header_size, 0);

  const std::size_t count = font.glyphs.size();
  std::vector<std::uint8_t> strokes;
  std::vector<unsigned> offsets;
  for (const Glyph& g : font.glyphs) {
    // Taken before the glyph's strokes are added, so it is the position of its first stroke.
    offsets.push_back(static_cast<unsigned>(strokes.size()));
    for (const Stroke& s : g.strokes) {
      // The top bit of x is set for moves and draws alike, so a move to (0, 0) is stored as 80h
      // 00h and cannot be mistaken for the end mark 00h 00h.
      strokes.push_back(static_cast<std::uint8_t>(Clamp7(s.x) | 0x80));
      strokes.push_back(static_cast<std::uint8_t>(Clamp7(s.y) | (s.op == Op::Draw ? 0x80 : 0)));
    }
    strokes.push_back(0);
    strokes.push_back(0);
  }

  const std::size_t sh = out.size();
  // Two offset bytes and one width byte per glyph follow the 16-byte stroke header: 3 glyphs put
  // the strokes at 25.
  const std::size_t strokes_rel = kStrokeHeaderSize + 3 * count;
  out.resize(sh + strokes_rel, 0);
  out[sh] = '+';
  Put16(out, sh + 1, static_cast<unsigned>(count));
  out[sh + 4] = static_cast<std::uint8_t>(font.first);
  Put16(out, sh + 5, static_cast<unsigned>(strokes_rel));
  out[sh + 8] = static_cast<std::uint8_t>(font.cap);
  out[sh + 9] = static_cast<std::uint8_t>(font.baseline);
  out[sh + 10] = static_cast<std::uint8_t>(font.descender);
  for (std::size_t i = 0; i < count; ++i) {
    Put16(out, sh + kStrokeHeaderSize + 2 * i, offsets[i]);
    out[sh + kStrokeHeaderSize + 2 * count + i] =
        static_cast<std::uint8_t>(std::clamp(font.glyphs[i].width, 0, 255));
  }
  // The buffer ends exactly at strokes_rel past the stroke header, so appending puts the strokes
  // where the header says they start.
  out.insert(out.end(), strokes.begin(), strokes.end());

  // Header: size, name, data size, font version 1.0, oldest reader 1.0.
  Put16(out, header_at, static_cast<unsigned>(header_size));
  // Names longer than four letters are cut and shorter ones padded with spaces, as Parse reads
  // exactly four.
  for (int i = 0; i < 4; ++i)
    out[header_at + 2 + i] =
        static_cast<std::uint8_t>(i < static_cast<int>(font.name.size()) ? font.name[i] : ' ');
  // The data size covers everything after the header, so it can only be filled in once the strokes
  // are appended.
  Put16(out, header_at + 6, static_cast<unsigned>(out.size() - header_size));
  out[header_at + 8] = 1;
  out[header_at + 9] = 0;
  Put16(out, header_at + 10, 0x0100);
  return out;
}

}  // namespace chr
