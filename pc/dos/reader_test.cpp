#include "pc/dos/reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"

namespace fs = std::filesystem;

namespace pc::dos {
namespace {

class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = config();
    std::string tmpl = (fs::temp_directory_path() / "dosreader_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = fs::canonical(tmpl);
    for (auto& d : config().drives) d.reset();
    config().drives['C' - 'A'] = root_;
    config().host_cwd = root_;
    Init();
  }
  void TearDown() override {
    Init();
    std::error_code ec;
    fs::remove_all(root_, ec);
    config() = saved_;
  }
  int OpenWith(const std::string& content) {
    std::ofstream(root_ / "f.bin", std::ios::binary) << content;
    return Open("F.BIN").value_or(-1);
  }
  // Everything the reader gives, and the size of each DOS read it made
  // (seen as the steps of Taken()).
  struct Trace {
    std::string bytes;
    std::vector<std::uint32_t> reads;
  };
  static Trace Drain(BufferedReader& r) {
    Trace t;
    std::uint32_t taken = 0;
    while (r.Fill()) {
      if (r.Taken() != taken) t.reads.push_back(r.Taken() - taken), taken = r.Taken();
      t.bytes += static_cast<char>(r.NextByte());
    }
    return t;
  }
  fs::path root_;
  Config saved_;
};

TEST_F(Reader, RefillsTakeWhatIsThereAndTheEndIsAReadOfNothing) {
  struct Case {
    std::size_t size;
    std::uint32_t buffer, limit;
    std::vector<std::uint32_t> reads;
  };
  const Case cases[] = {
      {0, 4, BufferedReader::kNoLimit, {}},
      {3, 4, BufferedReader::kNoLimit, {3}},  // a short read is data
      {8, 4, BufferedReader::kNoLimit, {4, 4}},
      {9, 4, BufferedReader::kNoLimit, {4, 4, 1}},
      {9, 4, 6, {4, 2}},  // the limit cuts the last read short
      {9, 4, 8, {4, 4}},
      {9, 4, 0, {}},
  };
  for (const Case& c : cases) {
    std::string content;
    for (std::size_t i = 0; i < c.size; ++i) content += static_cast<char>('a' + i);
    const int h = OpenWith(content);
    ASSERT_GE(h, 5);
    BufferedReader r(c.buffer);
    r.Attach(h);
    r.SetLimit(c.limit);
    const Trace t = Drain(r);
    const std::size_t expected = std::min<std::size_t>(c.size, c.limit);
    EXPECT_EQ(t.bytes, content.substr(0, expected)) << c.size << "/" << c.limit;
    EXPECT_EQ(t.reads, c.reads) << c.size << "/" << c.limit;
    EXPECT_EQ(r.error(), Error::kNone);
    EXPECT_EQ(Close(h), Error::kNone);
  }
}

TEST_F(Reader, AFailedReadIsNoDataAndSaysWhy) {
  BufferedReader r(16);
  r.Attach(9);  // never opened
  EXPECT_FALSE(r.Fill());
  EXPECT_EQ(r.error(), Error::kInvalidHandle);
  EXPECT_EQ(r.Taken(), 0u);
}

TEST_F(Reader, AnEndedFileIsReadAgainAndSeeksServeRandomAccess) {
  const int h = OpenWith("0123456789");
  BufferedReader r(4);
  r.Attach(h);
  EXPECT_EQ(Drain(r).bytes, "0123456789");
  // At the end every refill asks DOS again: the file moved back, it reads on.
  ASSERT_EQ(Seek(h, 8), 8u);
  ASSERT_TRUE(r.Fill());
  EXPECT_EQ(r.NextByte(), '8');

  ASSERT_EQ(r.SeekTo(2), Error::kNone);
  EXPECT_FALSE(r.MoveTo(2));  // nothing buffered after a seek
  ASSERT_TRUE(r.Fill());
  EXPECT_EQ(r.NextByte(), '2');
  ASSERT_TRUE(r.MoveTo(5));  // 2..5 is in the buffer
  EXPECT_EQ(r.NextByte(), '5');
  ASSERT_TRUE(r.MoveTo(3));
  EXPECT_EQ(r.Peek(), '3');
  EXPECT_FALSE(r.MoveTo(6));
  EXPECT_FALSE(r.MoveTo(1));
  r.Drop();
  ASSERT_TRUE(r.Fill());  // dropping skips the rest of the buffer
  EXPECT_EQ(r.NextByte(), '6');
  EXPECT_EQ(Close(h), Error::kNone);
}

}  // namespace
}  // namespace pc::dos
