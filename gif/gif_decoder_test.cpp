#include "gif/gif_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gif/gif_test_support.h"

namespace gif {
namespace {

using test_support::Bytes;
using test_support::Decode;
using test_support::MakePicture;
using test_support::Picture;
using test_support::WriteGif;

// Deterministic noise: LZW's worst case, fills the code table quickly.
unsigned Noise(unsigned x, unsigned y) {
  unsigned v = x * 374761393u + y * 668265263u;
  v = (v ^ (v >> 13)) * 1274126177u;
  return v ^ (v >> 16);
}
// Smooth areas and edges, like a photo or a drawing.
unsigned Photo(unsigned x, unsigned y) {
  return (x / 3 + y / 5 + ((x * y) >> 9)) + (Noise(x, y) % 3);
}

struct ReferenceCase {
  const char* name;
  Picture picture;
  std::uint8_t error;
};

Picture With(Picture p, void (*change)(Picture&)) {
  change(p);
  return p;
}

std::vector<ReferenceCase> ReferenceCases() {
  return {
      {"two colours",
       MakePicture(37, 23, 2, [](unsigned x, unsigned y) { return (x / 3 + y / 2) & 1; }), 0},
      {"sixteen colours", MakePicture(100, 60, 16, Photo), 0},
      {"256 colours, table refilled", MakePicture(200, 150, 256, Noise), 0},
      {"one pixel", MakePicture(1, 1, 2, [](unsigned, unsigned) { return 1u; }), 0},
      {"640x480", MakePicture(640, 480, 256, Photo), 0},
      {"800x600", MakePicture(800, 600, 256, Photo), 0},
      {"local table",
       With(MakePicture(90, 40, 16, Photo),
            [](Picture& p) {
              p.global_bits = 8;
              p.local_bits = 4;
            }),
       0},
      {"interlaced", With(MakePicture(64, 37, 256, Photo), [](Picture& p) { p.interlaced = true; }),
       0},
      {"interlaced, 3 rows",
       With(MakePicture(9, 3, 4, Noise), [](Picture& p) { p.interlaced = true; }), 0},
      {"one-byte sub-blocks",
       With(MakePicture(50, 20, 256, Noise), [](Picture& p) { p.block_size = 1; }), 0},
      {"several clear codes",
       With(MakePicture(30, 30, 16, Photo), [](Picture& p) { p.leading_clears = 4; }), 0},
      {"no clear code at the start",
       With(MakePicture(30, 30, 16, Photo), [](Picture& p) { p.leading_clears = 0; }), 0},
      {"extensions before the image",
       With(MakePicture(20, 20, 4, Photo),
            [](Picture& p) {
              p.before_descriptor = {0x21, 0xF9, 4, 1,   0,   0,   3, 0,  // graphic control
                                     0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};  // comment
            }),
       0},
      {"full table, no clear code",
       With(MakePicture(160, 120, 256, Noise), [](Picture& p) { p.clear_when_full = false; }),
       kErrTableFull},
  };
}

TEST(GifDecoder, MatchesGiflibAndThePicture) {
  for (const ReferenceCase& c : ReferenceCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = WriteGif(c.picture);
    if (test_support::kHaveGiflib) {
      const auto reference = test_support::DecodeWithGiflib(file);
      ASSERT_TRUE(reference.has_value());
      EXPECT_EQ(*reference, c.picture.pixels);
    }
    const test_support::Decoded d = Decode(file);
    EXPECT_EQ(d.error, c.error);
    EXPECT_TRUE(d.pixels == c.picture.pixels);
    EXPECT_EQ(d.row_order.size(), c.picture.height);
  }
}

TEST(GifDecoder, HeaderFields) {
  Picture p = MakePicture(321, 7, 16, Photo);
  p.global_bits = 8;
  p.local_bits = 4;
  p.interlaced = true;
  GifHeader h = Decode(WriteGif(p)).header;
  EXPECT_TRUE(h.signature_ok && h.descriptor_ok && h.has_global_table && h.has_local_table &&
              h.interlaced);
  EXPECT_EQ(h.colour_count, 16u);  // the local table's, not the global one's
  EXPECT_EQ(h.width, 321u);
  EXPECT_EQ(h.height, 7u);
  EXPECT_EQ(h.Palette(), h.local_table.data());
  EXPECT_EQ(h.local_table[3 * 5 + 1], 250);

  p.global_bits = 0;
  p.local_bits = 0;
  h = Decode(WriteGif(p)).header;
  EXPECT_FALSE(h.has_global_table || h.has_local_table);
  EXPECT_EQ(h.colour_count, 0u);

  Bytes bad = WriteGif(MakePicture(4, 4, 4, Photo));
  bad[0] = 'X';
  h = Decode(bad).header;
  EXPECT_FALSE(h.signature_ok);
  EXPECT_EQ(h.colour_count, 4u);
}

TEST(GifDecoder, InterlacedRowOrder) {
  struct Case {
    unsigned height;
    std::vector<unsigned> order;
  };
  const Case cases[] = {
      {1, {0}},
      {2, {0, 1}},
      {3, {0, 2, 1}},
      {4, {0, 2, 1, 3}},
      {5, {0, 4, 2, 1, 3}},
      {20, {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Picture p = MakePicture(3, c.height, 4, Noise);
    p.interlaced = true;
    EXPECT_EQ(Decode(WriteGif(p)).row_order, c.order);
  }
  // The next picture's own flag counts, not the previous one's.
  const test_support::Decoded plain = Decode(WriteGif(MakePicture(3, 5, 4, Noise)));
  EXPECT_EQ(plain.row_order, (std::vector<unsigned>{0, 1, 2, 3, 4}));
}

// Hand-made code streams for the odd cases (min code size 2: literals
// 0-3, clear 4, end 5, first entry 6).
struct StreamCase {
  const char* name;
  std::vector<unsigned> codes;
  unsigned width;
  Bytes pixels;  // all pixels handed over, row after row
  std::uint8_t error;
};

TEST(GifDecoder, OddCodeStreams) {
  const StreamCase cases[] = {
      {"clear then end draws nothing", {4, 5}, 2, {}, kErrBadCode},
      {"end at once, no clear", {5}, 2, {}, kErrBadCode},
      {"clear codes in a row count as one", {4, 4, 4, 1, 2, 5}, 2, {1, 2}, 0},
      {"first code not a literal is pixel 0", {4, 7, 1, 5}, 2, {0, 1}, 0},
      // 1 2 then entry 6 = "1 2"; code 6 = "1 2"; KwKwK code 8 = "1 2 1".
      {"known codes and KwKwK", {4, 1, 2, 6, 8, 5}, 7, {1, 2, 1, 2, 1, 2, 1}, 0},
      // Code 7 while NextCode is 6: taken as 6 = "1 1".
      {"code above NextCode", {4, 1, 7, 5}, 3, {1, 1, 1}, kErrBadCode},
      // A row runs on into the next one in the middle of a code.
      {"strings run on into the next row", {4, 1, 2, 6, 6, 5}, 3, {1, 2, 1, 2, 1, 2}, 0},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = MakePicture(c.width, 100, 4, Noise);
    p.min_code_size = 2;
    p.codes = c.codes;
    test_support::Decoded d = Decode(WriteGif(p));
    EXPECT_EQ(d.error, c.error);
    d.pixels.resize(d.row_order.size() * c.width);
    Bytes expected = c.pixels;
    expected.resize(expected.size() / c.width * c.width);
    EXPECT_EQ(d.pixels, expected);
  }
}

// A table filled up to 4096 entries and then ended or cleared is no
// error; a code that would need a 4097th entry is.
TEST(GifDecoder, FullTable) {
  auto fill = [](std::vector<unsigned> tail) {
    test_support::CodeStream probe(2);
    std::vector<unsigned> codes = {4, 0};
    probe.Emit(4);
    probe.Emit(0);
    while (probe.next() < 4096) {  // each KwKwK code defines one entry
      codes.push_back(probe.next());
      probe.Emit(probe.next());
    }
    codes.insert(codes.end(), tail.begin(), tail.end());
    Picture p = MakePicture(4096, 3000, 4, Noise);
    p.min_code_size = 2;
    p.codes = codes;
    return Decode(WriteGif(p));
  };
  EXPECT_EQ(fill({5}).error, 0);
  EXPECT_EQ(fill({4, 1, 5}).error, 0);
  const test_support::Decoded goes_on = fill({1, 4095, 5});
  EXPECT_EQ(goes_on.error, kErrTableFull);
  // The pixels are all 0 (strings of zeros), then 1, then entry 4095.
  EXPECT_EQ(goes_on.row_order.size(), (std::size_t{4091} * 4092 / 2 + 1 + 4091) / 4096);
}

TEST(GifDecoder, MinCodeSizeOutOfRange) {
  struct Case {
    int min_code_size;
    std::uint8_t error;
    bool decodes;
  };
  const Case cases[] = {{1, kErrCodeSize, true},   {9, 0, true},
                        {10, kErrCodeSize, true},  {11, kErrCodeSize, true},
                        {12, kErrCodeSize, false}, {143, kErrCodeSize, false},
                        {255, kErrCodeSize, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min_code_size);
    Picture p = MakePicture(16, 8, 2, Noise);
    p.min_code_size = c.min_code_size;
    Bytes file;
    if (c.min_code_size < 12) {
      file = WriteGif(p);
    } else {
      p.min_code_size = 2;
      file = WriteGif(p);
      file[13 + 6 + 10] =
          static_cast<std::uint8_t>(c.min_code_size);  // after a 2-entry global table
    }
    const test_support::Decoded d = Decode(file);
    EXPECT_EQ(d.error, c.error);
    if (c.decodes) {
      EXPECT_EQ(d.pixels, p.pixels);
    } else {
      EXPECT_TRUE(d.row_order.empty());
    }
  }
}

TEST(GifDecoder, TruncatedAndUnendedData) {
  const Picture p = MakePicture(64, 64, 256, Photo);
  const Bytes whole = WriteGif(p);
  for (std::size_t keep : {std::size_t{0}, std::size_t{5}, std::size_t{13}, std::size_t{300},
                           whole.size() / 2, whole.size() - 8}) {
    SCOPED_TRACE(keep);
    const test_support::Decoded d = Decode(Bytes(whole.begin(), whole.begin() + keep));
    EXPECT_EQ(d.error, kErrNoSubBlock);
    EXPECT_LT(d.row_order.size(), 64u);
    for (unsigned y = 0; y < d.row_order.size(); ++y)
      ASSERT_TRUE(std::equal(p.pixels.begin() + y * 64, p.pixels.begin() + y * 64 + 64,
                             d.pixels.begin() + y * 64));
  }
  // No end code: the block terminator and the trailer are read as data
  // until the file ends.
  Picture unended = p;
  unended.end_code = false;
  const test_support::Decoded d = Decode(WriteGif(unended));
  EXPECT_EQ(d.error, kErrNoSubBlock);
  EXPECT_EQ(d.pixels, p.pixels);
}

// Data that go on as empty sub-blocks for ever (a file of zeros) end the
// decode after a bounded run of them, with error 5, a few hundred bytes on.
TEST(GifDecoder, AnEndlessRunOfEmptySubBlocksEndsTheData) {
  struct Zeros {
    std::size_t given = 0;
    static std::size_t Read(void* ctx, std::uint8_t* dst, std::size_t n) {
      auto* z = static_cast<Zeros*>(ctx);
      std::fill(dst, dst + n, 0);
      if (z->given == 0) dst[0] = 2;  // the minimum code size, then nothing but zeros
      z->given += n;
      return n;
    }
  } zeros;
  StartGif(Source{Zeros::Read, &zeros});
  EXPECT_EQ(DecodeImage(RowSink{}), kErrNoSubBlock);
  EXPECT_LE(zeros.given, 16384u * 2);
}

TEST(GifDecoder, ZeroAndHugeSizes) {
  // Width 0: nothing is drawn; width 65535: rows are handed over whole.
  Picture p = MakePicture(8, 8, 4, Noise);
  Bytes file = WriteGif(p);
  const std::size_t width_at = 13 + 12 + 5;  // after a 4-entry global table
  file[width_at] = 0;
  file[width_at + 1] = 0;
  EXPECT_TRUE(Decode(file).row_order.empty());

  Picture wide = MakePicture(65535, 2, 4, [](unsigned x, unsigned y) { return x / 1000 + y; });
  const test_support::Decoded d = Decode(WriteGif(wide));
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(d.row_order, (std::vector<unsigned>{0, 1}));
}

TEST(GifDecoder, CorpusMatchesGiflib) {
  const std::filesystem::path dir = QB_CORPUS_DIR "/gif";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  if (!test_support::kHaveGiflib) GTEST_SKIP() << "built without giflib";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const test_support::Decoded d = Decode(file);
    unsigned w = 0, h = 0;
    const auto reference = test_support::DecodeWithGiflib(file, &w, &h);
    if (!reference) continue;
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    EXPECT_TRUE(d.pixels == *reference);
    ++compared;
  }
  EXPECT_GE(compared, 8);
}

}  // namespace
}  // namespace gif
