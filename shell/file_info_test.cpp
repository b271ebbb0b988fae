#include "shell/file_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A 128-byte record: the id, the version "00", title, author, the rest zero.
std::vector<std::uint8_t> Sauce(const std::string& id, const std::string& title,
                                const std::string& author) {
  std::string r = id + "00" + title;
  r.resize(42, ' ');
  r += author;
  r.resize(62, ' ');
  r.resize(kSauceBytes, '\0');
  return Bytes(r);
}

TEST(FileInfo, SauceTextsOnlyFromAWholeRecord) {
  const FileInfo info = SauceInfo(Sauce("SAUCE", "Acid Rain", "Ann"));
  EXPECT_EQ(info.description, "Acid Rain" + std::string(26, ' '));
  EXPECT_EQ(info.author, "Ann" + std::string(17, ' '));
  std::vector<std::uint8_t> cut = Sauce("SAUCE", "Acid Rain", "Ann");
  cut.pop_back();
  for (const auto& bytes : {Sauce("SAUCY", "Acid Rain", "Ann"), cut}) {
    const FileInfo none = SauceInfo(bytes);
    EXPECT_TRUE(none.description.empty() && none.author.empty());
  }
}

TEST(FileInfo, GifSizeAndColoursFromTheScreenDescriptor) {
  struct Case {
    std::string header;
    const char* description;
  };
  const Case cases[] = {
      {std::string("GIF89a\x40\x01\xC8\x00\xF7", 11), "320x200x256"},
      {std::string("GIF87a\xFF\xFF\x01\x00\x80", 11), "65535x1x2"},
      {std::string("GIF89a\x40\x01\xC8\x00", 10), ""},  // too short
      {std::string("PNG89a\x40\x01\xC8\x00\xF7", 11), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GifInfo(Bytes(c.header)).description, c.description);
}

TEST(FileInfo, ModTitleIsTheFirstTwentyBytesAsTheyAre) {
  EXPECT_EQ(ModInfo(Bytes(std::string("space debris\0\0\0\0\0\0\0\0", 20))).description,
            std::string("space debris\0\0\0\0\0\0\0\0", 20));
  EXPECT_EQ(ModInfo(Bytes("short")).description, "");
}

}  // namespace
}  // namespace shell
