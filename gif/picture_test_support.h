// Tests and benchmarks only: PNG files written chunk by chunk (any colour
// type, bit depth and palette, Adam7 or not) and JPEG files through
// TurboJPEG's compressor.
#pragma once
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace gif::test_support {

using Bytes = std::vector<std::uint8_t>;

struct PngShape {
  static PngShape Of(std::uint32_t w, std::uint32_t h, int type, int depth) {
    PngShape s;
    s.width = w;
    s.height = h;
    s.colour_type = type;
    s.bit_depth = depth;
    return s;
  }
  std::uint32_t width = 1, height = 1;
  int colour_type = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bit_depth = 8;
  bool interlaced = false;
  Bytes palette;  // PLTE: RGB triples
  Bytes trns;     // tRNS as stored
  // The raw samples of row y (without the filter byte), as the bit depth
  // and colour type pack them.
  std::function<Bytes(std::uint32_t y)> row;
};

inline void PutBig32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

inline void Chunk(Bytes& png, const char* type, const Bytes& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, png.data() + start, static_cast<uInt>(png.size() - start)));
  PutBig32(png, crc);
}

inline std::size_t SampleBits(const PngShape& s) {
  const int channels[] = {1, 0, 3, 1, 2, 0, 4};
  return static_cast<std::size_t>(channels[s.colour_type] * s.bit_depth);
}

// The filtered image data: each pass of Adam7 (or the whole image) row by
// row, filter type 0.
inline Bytes ScanLines(const PngShape& s) {
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  const std::vector<Pass> passes =
      s.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
  const std::size_t bits = SampleBits(s);
  Bytes out;
  for (const Pass& p : passes) {
    if (p.x0 >= s.width || p.y0 >= s.height) continue;
    for (std::uint32_t y = p.y0; y < s.height; y += p.dy) {
      const Bytes full = s.row(y);
      Bytes sub((((s.width - p.x0 + p.dx - 1) / p.dx) * bits + 7) / 8, 0);
      std::size_t n = 0;
      for (std::uint32_t x = p.x0; x < s.width; x += p.dx, ++n)
        for (std::size_t b = 0; b < bits; ++b) {
          const std::size_t from = x * bits + b, to = n * bits + b;
          if (full[from / 8] & (0x80 >> (from % 8))) sub[to / 8] |= 0x80 >> (to % 8);
        }
      out.push_back(0);
      out.insert(out.end(), sub.begin(), sub.end());
    }
  }
  return out;
}

inline Bytes WritePng(const PngShape& s) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  PutBig32(ihdr, s.width);
  PutBig32(ihdr, s.height);
  ihdr.push_back(static_cast<std::uint8_t>(s.bit_depth));
  ihdr.push_back(static_cast<std::uint8_t>(s.colour_type));
  ihdr.insert(ihdr.end(), {0, 0, static_cast<std::uint8_t>(s.interlaced ? 1 : 0)});
  Chunk(png, "IHDR", ihdr);
  if (!s.palette.empty()) Chunk(png, "PLTE", s.palette);
  if (!s.trns.empty()) Chunk(png, "tRNS", s.trns);
  const Bytes raw = ScanLines(s);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  z.resize(size);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

// An 8-bit RGB PNG of `rgb(x, y)` (0xRRGGBB).
inline Bytes RgbPng(std::uint32_t w, std::uint32_t h,
                    const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& rgb) {
  PngShape s;
  s.width = w;
  s.height = h;
  s.row = [=](std::uint32_t y) {
    Bytes r;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t c = rgb(x, y);
      r.insert(r.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                         static_cast<std::uint8_t>(c)});
    }
    return r;
  };
  return WritePng(s);
}

// A JPEG of `rgb(x, y)` at quality 95, 4:4:4.
inline Bytes Jpeg(int w, int h, const std::function<std::uint32_t(int, int)>& rgb, int flags = 0) {
  Bytes px(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = rgb(x, y);
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
    }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, flags);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

}  // namespace gif::test_support
