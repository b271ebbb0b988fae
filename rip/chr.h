// Stroked-font (.CHR) images: the reader the graphics surface loads fonts
// with, and a writer that makes images from glyph outlines (the build's
// font generator and test fixtures).
//
// Layout: "PK" and a description ended by 1Ah; then a header (its size,
// the four-letter font name, the data size, versions) padded to its size;
// at that offset the stroke header: '+', the glyph count, a spare byte,
// the first character, the offset of the stroke data, a scan flag, the
// heights of the capital top, the baseline and the descender bottom above
// the origin (signed bytes), five spare bytes; then one 16-bit offset per
// glyph into the stroke data, one width byte per glyph, and the strokes.
// A stroke is two bytes, x then y as 7-bit signed numbers (y upwards), with
// the operation in their top bits: both clear ends the glyph, x set moves,
// both set draws a line, y alone is a (ignored) scan mark.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace chr {

enum class Op : std::uint8_t { Move, Draw };

struct Stroke {
  Op op = Op::Move;
  int x = 0, y = 0;  // font units, y upwards from the baseline's origin
};

struct Glyph {
  int width = 0;
  std::vector<Stroke> strokes;
};

struct Font {
  std::string name;                          // four letters, e.g. "TRIP"
  int first = 32;                            // character code of glyphs[0]
  int cap = 0, baseline = 0, descender = 0;  // heights above the origin
  std::vector<Glyph> glyphs;

  const Glyph* Find(std::uint8_t ch) const {
    const int i = ch - first;
    return i >= 0 && i < static_cast<int>(glyphs.size()) ? &glyphs[i] : nullptr;
  }
};

// Parses an image; nothing when it is damaged anywhere (bad signature,
// header or offsets outside the data, a glyph without its end mark).
std::optional<Font> Parse(std::span<const std::uint8_t> image);

// Builds an image; coordinates are clamped to the 7-bit range.
std::vector<std::uint8_t> Write(const Font& font, const std::string& description);

}  // namespace chr
