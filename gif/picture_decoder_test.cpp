#include "gif/picture_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gif/picture_test_support.h"

namespace gif {
namespace {

using test_support::Bytes;
using test_support::PngShape;

std::uint32_t At(const Picture& p, int x, int y) {
  const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
  EXPECT_EQ(px[3], 0);
  return std::uint32_t{px[2]} << 16 | std::uint32_t{px[1]} << 8 | px[0];
}

std::uint8_t Over(unsigned c, unsigned a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }
std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r << 16 | g << 8 | b; }

constexpr std::uint32_t kW = 37, kH = 23;  // odd sizes: partial bytes and Adam7 passes

// Row makers for the PNG colour types: samples from x and y.
PngShape Shape(int type, int depth, std::function<Bytes(std::uint32_t)> row) {
  PngShape s = PngShape::Of(kW, kH, type, depth);
  s.row = std::move(row);
  return s;
}
Bytes Row(std::uint32_t y, int per_pixel, std::function<std::uint8_t(std::uint32_t, int)> v) {
  Bytes r;
  for (std::uint32_t x = 0; x < kW; ++x)
    for (int c = 0; c < per_pixel; ++c) r.push_back(v(x + y * 7, c));
  return r;
}
std::uint8_t Sample(std::uint32_t i, int c) { return static_cast<std::uint8_t>(i * (29 + 40 * c)); }

TEST(PictureDecoder, EveryPngKindShowsPixelExact) {
  struct Case {
    const char* what;
    PngShape shape;
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> want;
  };
  auto rgb = [](std::uint32_t i) { return Rgb(Sample(i, 0), Sample(i, 1), Sample(i, 2)); };
  PngShape palette = Shape(3, 4, [](std::uint32_t y) {
    Bytes r((kW + 1) / 2, 0);
    for (std::uint32_t x = 0; x < kW; ++x)
      r[x / 2] = static_cast<std::uint8_t>(r[x / 2] | ((x + y) % 3) << (x % 2 ? 0 : 4));
    return r;
  });
  palette.palette = {255, 0, 0, 0, 200, 100, 10, 20, 30};
  palette.trns = {255, 128};  // entry 1 half transparent, entry 2 opaque
  PngShape interlaced = Shape(2, 8, [](std::uint32_t y) { return Row(y, 3, Sample); });
  interlaced.interlaced = true;
  const Case cases[] = {
      {"RGB", Shape(2, 8, [](std::uint32_t y) { return Row(y, 3, Sample); }),
       [&](std::uint32_t x, std::uint32_t y) { return rgb(x + y * 7); }},
      {"RGB, Adam7", interlaced, [&](std::uint32_t x, std::uint32_t y) { return rgb(x + y * 7); }},
      {"RGBA over black", Shape(6, 8, [](std::uint32_t y) { return Row(y, 4, Sample); }),
       [](std::uint32_t x, std::uint32_t y) {
         const std::uint32_t i = x + y * 7;
         const unsigned a = Sample(i, 3);
         return Rgb(Over(Sample(i, 0), a), Over(Sample(i, 1), a), Over(Sample(i, 2), a));
       }},
      {"grey", Shape(0, 8, [](std::uint32_t y) { return Row(y, 1, Sample); }),
       [](std::uint32_t x, std::uint32_t y) {
         const unsigned v = Sample(x + y * 7, 0);
         return Rgb(v, v, v);
       }},
      {"grey, 2 bits",
       Shape(0, 2,
             [](std::uint32_t y) {
               Bytes r((kW + 3) / 4, 0);
               for (std::uint32_t x = 0; x < kW; ++x)
                 r[x / 4] =
                     static_cast<std::uint8_t>(r[x / 4] | ((x + y) & 3) << (6 - 2 * (x % 4)));
               return r;
             }),
       [](std::uint32_t x, std::uint32_t y) {
         const unsigned v = ((x + y) & 3) * 85;
         return Rgb(v, v, v);
       }},
      {"grey and alpha", Shape(4, 8, [](std::uint32_t y) { return Row(y, 2, Sample); }),
       [](std::uint32_t x, std::uint32_t y) {
         const unsigned v = Over(Sample(x + y * 7, 0), Sample(x + y * 7, 1));
         return Rgb(v, v, v);
       }},
      {"RGB, 16 bits: the high bytes",
       Shape(2, 16,
             [](std::uint32_t y) {
               return Row(y, 6, [](std::uint32_t i, int c) {
                 return c % 2 ? static_cast<std::uint8_t>(0xFF - c) : Sample(i, c / 2);
               });
             }),
       [&](std::uint32_t x, std::uint32_t y) { return rgb(x + y * 7); }},
      {"palette with transparency", palette,
       [](std::uint32_t x, std::uint32_t y) {
         const std::uint32_t colours[3] = {Rgb(255, 0, 0), Rgb(0, 100, 50), Rgb(10, 20, 30)};
         return colours[(x + y) % 3];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p;
    ASSERT_EQ(DecodePicture(test_support::WritePng(c.shape), p), PictureResult::kComplete);
    ASSERT_EQ(p.width, static_cast<int>(kW));
    ASSERT_EQ(p.height, static_cast<int>(kH));
    for (std::uint32_t y = 0; y < kH; ++y)
      for (std::uint32_t x = 0; x < kW; ++x)
        ASSERT_EQ(At(p, static_cast<int>(x), static_cast<int>(y)), c.want(x, y)) << x << "," << y;
  }
}

TEST(PictureDecoder, JpegWithinItsError) {
  auto colour = [](int x, int y) { return Rgb(x * 4, y * 5, 255 - x * 2); };
  for (int flags : {0, TJFLAG_PROGRESSIVE}) {
    Picture p;
    ASSERT_EQ(DecodePicture(test_support::Jpeg(64, 48, colour, flags), p),
              PictureResult::kComplete);
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 48);
    int worst = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        for (int s = 0; s < 24; s += 8)
          worst = std::max(worst, std::abs(static_cast<int>((At(p, x, y) >> s) & 0xFF) -
                                           static_cast<int>((colour(x, y) >> s) & 0xFF)));
    EXPECT_LE(worst, 6) << flags;
  }
}

// 2000 x 3000 becomes 640 x 960: every output pixel is the mean of a
// 3.125-pixel square. Stripes 50 wide give 16 output pixels each, exactly.
TEST(PictureDecoder, WidePicturesAreBoxFilteredTo640) {
  auto stripes = [](std::uint32_t x, std::uint32_t y) {
    return (x / 50 + y / 75) % 2 ? 0xFFFFFFu : 0x204080u;
  };
  Picture p;
  ASSERT_EQ(DecodePicture(test_support::RgbPng(2000, 3000, stripes), p), PictureResult::kComplete);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 960);
  EXPECT_EQ(p.source_width, 2000);
  EXPECT_EQ(p.source_height, 3000);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(At(p, x, y), (x / 16 + y / 24) % 2 ? 0xFFFFFFu : 0x204080u) << x << "," << y;

  // A pixel that straddles two source pixels takes each by its share.
  ASSERT_EQ(DecodePicture(test_support::RgbPng(1280, 2,
                                               [](std::uint32_t x, std::uint32_t) {
                                                 return x % 2 ? 0xC8C8C8u : 0x000000u;
                                               }),
                          p),
            PictureResult::kComplete);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(At(p, 0, 0), 0x646464u);
  EXPECT_EQ(ShownHeight(641, 1), 1);
  EXPECT_EQ(ShownHeight(640, 10000), 10000);
}

TEST(PictureDecoder, CutFilesShowWhatWasDecoded) {
  // Noise in the low bits keeps the data from compressing away.
  auto noisy = [](std::uint32_t x, std::uint32_t y) {
    return 0x00F000u | ((x * 2654435761u ^ y * 40503u) >> 7 & 0x0F0F0F);
  };
  Bytes png = test_support::RgbPng(64, 200, noisy);
  png.resize(png.size() * 2 / 3);
  Picture p;
  ASSERT_EQ(DecodePicture(png, p), PictureResult::kPartial);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(At(p, 10, 0), noisy(10, 0));
  EXPECT_EQ(At(p, 10, 199), 0u) << "never decoded: black";

  Bytes jpeg = test_support::Jpeg(64, 64, [&](int x, int y) { return noisy(x, y) | 0xF00000u; });
  jpeg.resize(jpeg.size() * 3 / 4);
  ASSERT_EQ(DecodePicture(jpeg, p), PictureResult::kPartial);
  ASSERT_EQ(p.width, 64);
  EXPECT_GT(At(p, 0, 0) >> 16, 0xE0u);
}

TEST(PictureDecoder, TooLargeOrNoPictureDecodesNothing) {
  auto header_only = [](std::uint32_t w, std::uint32_t h) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ihdr;
    test_support::PutBig32(ihdr, w);
    test_support::PutBig32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    test_support::Chunk(png, "IHDR", ihdr);
    test_support::Chunk(png, "IEND", {});
    return png;
  };
  Bytes wide_jpeg = test_support::Jpeg(16, 16, [](int, int) { return 0u; });
  for (std::size_t i = 0; i + 8 < wide_jpeg.size(); ++i)
    if (wide_jpeg[i] == 0xFF && wide_jpeg[i + 1] == 0xC0) {
      wide_jpeg[i + 7] = 0x50;  // 20480 wide
      wide_jpeg[i + 8] = 0x00;
      break;
    }
  struct Case {
    const char* what;
    Bytes file;
    PictureResult result;
  } cases[] = {
      {"16385 wide", header_only(16385, 1), PictureResult::kRefused},
      {"over 256 MiB", header_only(9000, 8000), PictureResult::kRefused},
      {"JPEG 20480 wide", wide_jpeg, PictureResult::kRefused},
      {"signature only", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
       PictureResult::kNotAPicture},
      {"JPEG start only", Bytes{0xFF, 0xD8, 0xFF}, PictureResult::kNotAPicture},
      {"text", Bytes(500, 'x'), PictureResult::kNotAPicture},
      {"nothing", Bytes{}, PictureResult::kNotAPicture},
  };
  for (const Case& c : cases) {
    Picture p;
    p.pixels.assign(16, 1);
    EXPECT_EQ(DecodePicture(c.file, p), c.result) << c.what;
    EXPECT_EQ(p.width, 0) << c.what;
    EXPECT_TRUE(p.pixels.empty()) << c.what;
  }
}

TEST(PictureDecoder, CorpusPicturesDecode) {
  const std::filesystem::path dir = QB_CORPUS_DIR "/pictures";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(f), {}};
    Picture p;
    EXPECT_EQ(DecodePicture(bytes, p), PictureResult::kComplete) << e.path();
    EXPECT_LE(p.width, 640) << e.path();
    EXPECT_GT(p.height, 0) << e.path();
  }
}

}  // namespace
}  // namespace gif
