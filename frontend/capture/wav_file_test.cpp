// Host output files: the WAV header (RIFF with a reserved chunk, RF64 past
// the limit) and the OPL log's lines.
#include "frontend/capture/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace frontend {
namespace {

using namespace std::string_literals;

// Reads a little-endian number starting from its highest byte. The cast to unsigned char keeps
// bytes from 0x80 up from sign-extending over the bits already gathered.
std::uint64_t Le(const std::string& s, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Returns the bytes of a finished file made with the given limit. The process id in the name keeps
// test processes that run side by side from sharing a file.
std::string Record(std::uint64_t riff_limit, std::size_t frames) {
  const auto path =
      std::filesystem::temp_directory_path() / ("qb_wav_" + std::to_string(getpid()) + ".wav");
  WavWriter wav(riff_limit);
  OutputError error;
  EXPECT_TRUE(wav.Open(path.string(), error));
  std::vector<std::int16_t> samples(frames * 2);
  // A ramp that starts at -300, so the first sample also shows that the sign survives.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i - 300);
  wav.Append(samples.data(), frames);
  EXPECT_TRUE(wav.Close(error));
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(path);
  return bytes;
}

TEST(WavWriter, RiffUpToTheLimitAndRf64Beyond) {
  struct Case {
    std::size_t frames;
    bool rf64;
  };
  // 72 header bytes after the first eight, then 4 bytes a frame.
  for (const Case c : {Case{200, false}, Case{300, true}}) {
    SCOPED_TRACE(c.frames);
    // The limit is 872, exactly the RIFF size of 200 frames, which must still give RIFF; 300
    // frames give 72 + 1200 = 1272 and go over it.
    const std::string w = Record(72 + 800, c.frames);
    const std::uint64_t data = c.frames * 4;
    ASSERT_EQ(w.size(), 80 + data);
    EXPECT_EQ(w.substr(0, 4), c.rf64 ? "RF64" : "RIFF");
    EXPECT_EQ(Le(w, 4, 4), c.rf64 ? 0xFFFFFFFFu : 72 + data);
    EXPECT_EQ(w.substr(8, 8), c.rf64 ? "WAVEds64" : "WAVEJUNK");
    EXPECT_EQ(Le(w, 16, 4), 28u);
    if (c.rf64) {
      EXPECT_EQ(Le(w, 20, 8), 72 + data);
      EXPECT_EQ(Le(w, 28, 8), data);
      EXPECT_EQ(Le(w, 36, 8), c.frames);
    }
    // The s suffix keeps the zero bytes; as a plain C string the expected text would end after
    // \x10.
    EXPECT_EQ(w.substr(48, 8), "fmt \x10\0\0\0"s);
    EXPECT_EQ(Le(w, 56, 2), 1u);
    EXPECT_EQ(Le(w, 58, 2), 2u);
    EXPECT_EQ(Le(w, 60, 4), 44100u);
    EXPECT_EQ(w.substr(72, 4), "data");
    EXPECT_EQ(Le(w, 76, 4), c.rf64 ? 0xFFFFFFFFu : data);
    EXPECT_EQ(static_cast<std::int16_t>(Le(w, 80, 2)), -300);  // the first sample
  }
}

}  // namespace
}  // namespace frontend
