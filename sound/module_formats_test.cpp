#include "sound/module_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sound/tracker_test_support.h"

namespace sound {
namespace {

TEST(ModuleFormats, ExtensionsComeFromTheLibrary) {
  for (const char* name : {"A.S3M", "a.xm", "SONG.IT", "X.MTM", "X.669", "X.STM", "X.ULT", "X.FAR",
                           "X.MED", "X.OKT", "X.PTM", "X.AMF", "X.DSM", "DIR.X\\A.S3M"})
    EXPECT_TRUE(IsTrackerModule(name)) << name;
  for (const char* name : {"A.MOD", "a.mod", "S3M", "A.S3M.TXT", "A.", "", "A.GIF", "A.NFO"})
    EXPECT_FALSE(IsTrackerModule(name)) << name;
}

TEST(ModuleFormats, TitlesFromTheHeadersAlone) {
  struct Case {
    test_support::TrackerBytes bytes;
    std::size_t keep;
    std::string title;
  } cases[] = {
      {test_support::S3m("a scream tune"), 0, "a scream tune"},
      {test_support::Xm("fast tune"), 0, "fast tune"},
      {test_support::It("impulse"), 0, "impulse"},
      {test_support::S3m("cut before the samples"), 0x200, "cut before the samples"},
      {test_support::It("cut in the header"), 40, ""},
      {test_support::TrackerBytes(1000, 'x'), 0, ""},
      {{}, 0, ""},
  };
  for (Case& c : cases) {
    if (c.keep) c.bytes.resize(c.keep);
    EXPECT_EQ(ModuleTitle(c.bytes), c.title) << c.title;
  }
}

TEST(ModuleFormats, CorpusModulesHaveTitles) {
  const std::filesystem::path dir = QB_CORPUS_DIR "/modules";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  int titled = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ASSERT_TRUE(IsTrackerModule(e.path().filename().string())) << e.path();
    std::ifstream f(e.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
    bytes.resize(std::min(bytes.size(), kModuleTitleBytes));
    if (!ModuleTitle(bytes).empty()) ++titled;
  }
  EXPECT_GE(titled, 3);
}

}  // namespace
}  // namespace sound
