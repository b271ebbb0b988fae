// For tests and benchmarks only: a small GIF writer that can also write the
// odd streams real files contain, giflib as the reference decoder (when the
// build has it: QB_HAVE_GIFLIB), and our decoder run over a byte string.
#pragma once
#if QB_HAVE_GIFLIB
#include <gif_lib.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gif/gif_decoder.h"

namespace gif::test_support {

using Bytes = std::vector<std::uint8_t>;

// A picture and how to write it.
struct Picture {
  unsigned width = 0, height = 0;
  Bytes pixels;         // width * height indices, row-major
  int global_bits = 8;  // global table of 2^bits entries; 0 = none
  int local_bits = 0;   // local table of 2^bits entries; 0 = none
  bool interlaced = false;
  int min_code_size = 8;
  Bytes before_descriptor;  // raw bytes after the global table (extensions)
  // The code stream.
  int leading_clears = 1;       // clear codes before the first pixel
  bool clear_when_full = true;  // false: go on with a full table (12-bit codes, no new entries)
  bool end_code = true;
  unsigned block_size = 255;                   // bytes per data sub-block
  std::optional<std::vector<unsigned>> codes;  // these codes instead of the pixels' own
};

// Colour table of 2^bits entries; entry i = (i, 255 - i, i * 7).
inline void PutTable(Bytes& out, int bits) {
  for (int i = 0; i < (1 << bits); ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(255 - i));
    out.push_back(static_cast<std::uint8_t>(i * 7));
  }
}

inline void Put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Row order in the file: the four interlace passes, or top to bottom.
inline std::vector<unsigned> StreamRows(unsigned height, bool interlaced) {
  std::vector<unsigned> rows;
  if (!interlaced) {
    for (unsigned y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static constexpr unsigned kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (unsigned y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Writes codes at the widths a decoder reads them at: it mirrors the
// decoder's next table entry and code width.
class CodeStream {
 public:
  explicit CodeStream(int min_code_size)
      : min_(min_code_size), clear_(1u << min_code_size), end_(clear_ + 1) {
    Reset();
  }
  unsigned clear() const { return clear_; }
  unsigned end() const { return end_; }
  // The decoder's next free entry before the next code.
  unsigned next() const { return next_; }
  void Emit(unsigned code) {
    Put(code, size_);
    if (code == clear_) {
      Reset();
    } else if (code == end_) {
    } else if (first_) {
      first_ = false;
    } else if (next_ < 4096) {
      ++next_;
      if (next_ >= (1u << size_) && size_ < 12) ++size_;
    }
  }
  Bytes Finish() {
    if (bits_ > 0) data_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
    return data_;
  }

 private:
  void Reset() {
    next_ = end_ + 1;
    size_ = min_ + 1;
    first_ = true;
  }
  void Put(unsigned code, int size) {
    acc_ |= std::uint32_t{code} << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      data_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  int min_;
  unsigned clear_, end_, next_ = 0;
  int size_ = 0;
  bool first_ = true;
  Bytes data_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

inline Bytes EncodeLzw(const Picture& p) {
  CodeStream w(p.min_code_size);
  if (p.codes) {
    for (unsigned c : *p.codes) w.Emit(c);
    return w.Finish();
  }
  const unsigned clear = w.clear(), end = w.end();
  std::vector<std::uint16_t> dict(4096 * 256, 0);  // (prefix, pixel) -> code, 0 = none
  unsigned next = end + 1;
  for (int i = 0; i < p.leading_clears; ++i) w.Emit(clear);
  Bytes stream;
  for (unsigned y : StreamRows(p.height, p.interlaced))
    stream.insert(stream.end(), p.pixels.begin() + y * p.width,
                  p.pixels.begin() + (y + 1) * p.width);
  if (!stream.empty()) {
    unsigned prefix = stream[0];
    for (std::size_t i = 1; i < stream.size(); ++i) {
      const std::uint8_t c = stream[i];
      if (std::uint16_t known = dict[prefix * 256 + c]) {
        prefix = known;
        continue;
      }
      w.Emit(prefix);
      if (next < 4096) {
        dict[prefix * 256 + c] = static_cast<std::uint16_t>(next++);
      } else if (p.clear_when_full) {
        w.Emit(clear);
        std::fill(dict.begin(), dict.end(), 0);
        next = end + 1;
      }
      prefix = c;
    }
    w.Emit(prefix);
  }
  if (p.end_code) w.Emit(end);
  return w.Finish();
}

inline Bytes WriteGif(const Picture& p) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, p.width);
  Put16(out, p.height);
  out.push_back(p.global_bits ? static_cast<std::uint8_t>(0x80 | (p.global_bits - 1)) : 0);
  out.push_back(0);
  out.push_back(0);
  if (p.global_bits) PutTable(out, p.global_bits);
  out.insert(out.end(), p.before_descriptor.begin(), p.before_descriptor.end());
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, p.width);
  Put16(out, p.height);
  out.push_back(static_cast<std::uint8_t>((p.local_bits ? 0x80 | (p.local_bits - 1) : 0) |
                                          (p.interlaced ? 0x40 : 0)));
  if (p.local_bits) PutTable(out, p.local_bits);
  out.push_back(static_cast<std::uint8_t>(p.min_code_size));
  const Bytes data = EncodeLzw(p);
  for (std::size_t i = 0; i < data.size(); i += p.block_size) {
    const std::size_t n = std::min<std::size_t>(p.block_size, data.size() - i);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + i, data.begin() + i + n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// A picture whose pixels are f(x, y) masked to `colours`.
template <typename F>
Picture MakePicture(unsigned w, unsigned h, unsigned colours, F f) {
  Picture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(std::size_t{w} * h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
      p.pixels[std::size_t{y} * w + x] = static_cast<std::uint8_t>(f(x, y) % colours);
  int bits = 1;
  while ((1u << bits) < colours) ++bits;
  p.global_bits = bits;
  p.min_code_size = std::max(bits, 2);
  return p;
}

// --- decoding ---------------------------------------------------------------
struct Decoded {
  unsigned width = 0, height = 0;
  Bytes pixels;                     // width * height, rows placed by row number
  std::vector<unsigned> row_order;  // row numbers as the rows came
  std::uint8_t error = 0;
  GifHeader header;
};

struct MemoryInput {
  const Bytes* bytes;
  std::size_t pos = 0;
};

inline std::size_t ReadMemory(void* ctx, std::uint8_t* dst, std::size_t n) {
  auto* in = static_cast<MemoryInput*>(ctx);
  const std::size_t take = std::min(n, in->bytes->size() - in->pos);
  if (take > 0) std::memcpy(dst, in->bytes->data() + in->pos, take);
  in->pos += take;
  return take;
}

inline Decoded Decode(const Bytes& file) {
  MemoryInput in{&file};
  StartGif(Source{ReadMemory, &in});
  Decoded d;
  d.header = ReadGifHeader();
  d.width = std::min(d.header.width, 4096u);
  d.height = std::min(d.header.height, 4096u);
  d.pixels.assign(std::size_t{d.width} * d.height, 0);
  RowSink sink;
  sink.ctx = &d;
  sink.draw = [](void* ctx, unsigned row, const std::uint8_t* px, unsigned width) {
    auto* out = static_cast<Decoded*>(ctx);
    out->row_order.push_back(row);
    if (row < out->height)
      std::memcpy(out->pixels.data() + std::size_t{row} * out->width, px,
                  std::min(width, out->width));
  };
  d.error = DecodeImage(sink);
  return d;
}

#if QB_HAVE_GIFLIB
constexpr bool kHaveGiflib = true;

// giflib's reading of the first image, rows placed by the standard interlace
// order; nullopt when giflib refuses the file.
inline std::optional<Bytes> DecodeWithGiflib(const Bytes& file, unsigned* width = nullptr,
                                             unsigned* height = nullptr) {
  MemoryInput in{&file};
  int error = 0;
  GifFileType* g = DGifOpen(
      &in,
      [](GifFileType* file_type, GifByteType* dst, int n) {
        return static_cast<int>(ReadMemory(file_type->UserData, dst, static_cast<std::size_t>(n)));
      },
      &error);
  if (!g) return std::nullopt;
  std::optional<Bytes> result;
  GifRecordType type;
  while (DGifGetRecordType(g, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* ext;
      if (DGifGetExtension(g, &code, &ext) != GIF_OK) break;
      while (ext && DGifGetExtensionNext(g, &ext) == GIF_OK) {
      }
      if (ext) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(g) != GIF_OK) break;
    const unsigned w = static_cast<unsigned>(g->Image.Width),
                   h = static_cast<unsigned>(g->Image.Height);
    if (w == 0 || h == 0 || std::size_t{w} * h > (64u << 20)) break;
    Bytes pixels(std::size_t{w} * h);
    bool ok = true;
    for (unsigned y : StreamRows(h, g->Image.Interlace))
      if (DGifGetLine(g, pixels.data() + std::size_t{y} * w, static_cast<int>(w)) != GIF_OK) {
        ok = false;
        break;
      }
    if (ok) {
      result = std::move(pixels);
      if (width) *width = w;
      if (height) *height = h;
    }
    break;
  }
  DGifCloseFile(g, &error);
  return result;
}
#else
constexpr bool kHaveGiflib = false;
inline std::optional<Bytes> DecodeWithGiflib(const Bytes&, unsigned* = nullptr,
                                             unsigned* = nullptr) {
  return std::nullopt;
}
#endif

}  // namespace gif::test_support
