// Stroked-font images: our writer and reader agree, damaged images are refused,
// and a font file on the font path is found and used.
#include "rip/chr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"
#include "rip/graph_internal.h"

namespace {

chr::Font Sample() {
  chr::Font f;
  f.name = "SCRI";
  f.first = 'A';
  f.cap = 20, f.baseline = 0, f.descender = -6;
  // 'A': a tent; 'B': one extreme stroke; 'C': nothing but a width.
  f.glyphs.push_back({12, {{chr::Op::Move, 0, 0}, {chr::Op::Draw, 6, 20}, {chr::Op::Draw, 12, 0}}});
  f.glyphs.push_back({63, {{chr::Op::Move, -64, -64}, {chr::Op::Draw, 63, 63}}});
  f.glyphs.push_back({5, {}});
  return f;
}

TEST(Chr, WriterAndReaderRoundTrip) {
  const chr::Font f = Sample();
  const auto image = chr::Write(f, "test font");
  const auto back = chr::Parse(image);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "SCRI");
  EXPECT_EQ(back->first, 'A');
  EXPECT_EQ(back->cap, 20);
  EXPECT_EQ(back->descender, -6);
  ASSERT_EQ(back->glyphs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->glyphs[i].width, f.glyphs[i].width);
    ASSERT_EQ(back->glyphs[i].strokes.size(), f.glyphs[i].strokes.size());
    for (std::size_t k = 0; k < f.glyphs[i].strokes.size(); ++k) {
      EXPECT_EQ(back->glyphs[i].strokes[k].op, f.glyphs[i].strokes[k].op);
      EXPECT_EQ(back->glyphs[i].strokes[k].x, f.glyphs[i].strokes[k].x);
      EXPECT_EQ(back->glyphs[i].strokes[k].y, f.glyphs[i].strokes[k].y);
    }
  }
  EXPECT_EQ(back->Find('@'), nullptr);
  EXPECT_NE(back->Find('C'), nullptr);
  EXPECT_EQ(back->Find('D'), nullptr);
}

TEST(Chr, DamagedImagesAreRefused) {
  const auto good = chr::Write(Sample(), "x");
  ASSERT_TRUE(chr::Parse(good));
  // Every truncation loses at least the last glyph's end mark.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(chr::Parse(std::span(good).first(n))) << n;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {{"signature", 0, 'Q'},
               {"stroke marker", 0x80, '*'},
               {"glyph count 0", 0x81, 0},
               {"first + count > 256", 0x84, 0xFF},
               {"stroke offset", 0x86, 0xF0}};
  for (const Case& c : cases) {
    auto bad = good;
    bad[c.at] = c.value;
    if (c.at == 0x81) bad[0x82] = 0;
    EXPECT_FALSE(chr::Parse(bad)) << c.what;
  }
  std::vector<std::uint8_t> no_end(300, 'a');
  no_end[0] = 'P', no_end[1] = 'K';
  EXPECT_FALSE(chr::Parse(no_end));
}

TEST(Chr, BuiltInFontsParse) {
  struct Case {
    std::span<const std::uint8_t> image;
    const char* name;
  } cases[] = {{graph::TriplexFontImage(), "TRIP"},   {graph::SmallFontImage(), "LITT"},
               {graph::SansSerifFontImage(), "SANS"}, {graph::GothicFontImage(), "GOTH"},
               {graph::StandInFontImage(5), "SCRI"},  {graph::StandInFontImage(6), "SIMP"},
               {graph::StandInFontImage(7), "TSCR"},  {graph::StandInFontImage(8), "LCOM"},
               {graph::StandInFontImage(9), "EURO"},  {graph::StandInFontImage(10), "BOLD"}};
  for (const Case& c : cases) {
    const auto f = chr::Parse(c.image);
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->name, c.name);
    EXPECT_EQ(f->first, 32);
    EXPECT_EQ(f->glyphs.size(), 95u);
    EXPECT_TRUE(f->Find('A') && !f->Find('A')->strokes.empty()) << c.name;
  }
}

class FontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qb_chr_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    pc::config() = pc::Config{};
    pc::config().font_path.push_back(dir_);
    pc::ResetMachine();
    graph::internal::ResetSurface();
    graph::RegisterBGIdriver(graph::EgaVgaDriver());
    int driver = graph::VGA, mode = graph::VGAMed;
    graph::InitGraph(driver, mode, "");
  }
  void TearDown() override {
    graph::CloseGraph();
    pc::config() = pc::Config{};
    std::filesystem::remove_all(dir_);
  }
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::filesystem::path dir_;
};

TEST_F(FontFile, LoadedFromTheFontPath) {
  Put("scri.chr", chr::Write(Sample(), "fixture"));
  graph::SetTextStyle(5, graph::HorizDir, 4);
  graph::TextSettingsType t;
  graph::GetTextSettings(t);
  EXPECT_EQ(t.font, 5);
  EXPECT_EQ(t.charsize, 4);
  EXPECT_EQ(graph::TextHeight("A"), 26);  // cap 20 to descender -6 at 1:1
  EXPECT_EQ(graph::TextWidth("AAC"), 29);
  graph::OutTextXY(0, 0, "A");
  // The tent's apex sits at the top, its feet on the baseline 20 rows down.
  EXPECT_NE(graph::GetPixel(6, 0), 0);
  EXPECT_NE(graph::GetPixel(0, 20), 0);
  EXPECT_NE(graph::GetPixel(12, 20), 0);
}

TEST_F(FontFile, LoadedFromTheCurrentDirectoryFirst) {
  // The current directory's file wins over the font path's.
  const auto cwd = dir_ / "cwd";
  std::filesystem::create_directories(cwd);
  chr::Font narrow = Sample();
  narrow.glyphs[0].width = 3;
  const auto image = chr::Write(narrow, "fixture");
  std::ofstream(cwd / "SCRI.CHR", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), image.size());
  Put("SCRI.CHR", chr::Write(Sample(), "fixture"));
  pc::config().host_cwd = cwd;
  pc::dos::Init();
  graph::SetTextStyle(5, graph::HorizDir, 4);
  EXPECT_EQ(graph::GraphResult(), graph::grOk);
  EXPECT_EQ(graph::TextWidth("A"), 3);
}

TEST_F(FontFile, DamagedFileFallsBack) {
  auto image = chr::Write(Sample(), "fixture");
  image.resize(image.size() - 1);
  Put("SIMP.CHR", image);
  graph::SetTextStyle(6, graph::VertDir, 7);
  graph::TextSettingsType t;
  graph::GetTextSettings(t);
  EXPECT_EQ(t.font, graph::DefaultFont);
  EXPECT_EQ(t.charsize, 1);
  EXPECT_EQ(t.direction, graph::VertDir);
  EXPECT_EQ(graph::GraphResult(), graph::grInvalidFont);
  EXPECT_EQ(graph::GraphErrorMsg(graph::grInvalidFont), "Invalid font file (SIMP.CHR)");
}

// Without a file, fonts 5-10 come from the stand-ins, as tall as the era's
// fonts: TextHeight from the cell's top to the descenders (29 and 49 pixels
// for SCRI at sizes 1 and 4 ... 40 and 67 for BOLD), and an H whose ink
// spans the capitals' height (12 and 21 ... 24 and 40) within a sixth.
TEST_F(FontFile, StandInsDrawFontsFiveToTen) {
  graph::SetTextStyle(5, graph::HorizDir, 4);
  EXPECT_EQ(graph::GraphResult(), graph::grFontNotFound);  // off: font 0 as before
  graph::UseStandInFonts(true);
  const struct {
    int font, height1, height4, cap1, cap4;
  } cases[] = {{5, 29, 49, 12, 21}, {6, 25, 42, 13, 22}, {7, 22, 38, 12, 21},
               {8, 25, 42, 12, 21}, {9, 39, 65, 25, 42}, {10, 40, 67, 24, 40}};
  for (const auto& c : cases)
    for (const int size : {1, 4}) {
      SCOPED_TRACE(std::to_string(c.font) + " at size " + std::to_string(size));
      graph::ClearDevice();
      graph::SetTextStyle(c.font, graph::HorizDir, size);
      EXPECT_EQ(graph::GraphResult(), graph::grOk);
      graph::TextSettingsType t;
      graph::GetTextSettings(t);
      EXPECT_EQ(t.font, c.font);
      EXPECT_EQ(graph::TextHeight("H"), size == 1 ? c.height1 : c.height4);
      graph::OutTextXY(0, 0, "H");
      int top = graph::GetMaxY(), bottom = -1;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
          if (graph::GetPixel(x, y) != 0) top = std::min(top, y), bottom = std::max(bottom, y);
      const int cap = size == 1 ? c.cap1 : c.cap4;
      EXPECT_NEAR(bottom - top, cap, std::max(2, cap / 6));
    }
}

// A .CHR beside the scene (the current directory) wins over the stand-in.
TEST_F(FontFile, AFontFileWinsOverTheStandIn) {
  graph::UseStandInFonts(true);
  const auto scene_dir = dir_ / "scene";
  std::filesystem::create_directories(scene_dir);
  const auto image = chr::Write(Sample(), "fixture");
  std::ofstream(scene_dir / "SCRI.CHR", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), image.size());
  pc::config().host_cwd = scene_dir;
  pc::dos::Init();
  graph::SetTextStyle(5, graph::HorizDir, 4);
  EXPECT_EQ(graph::TextHeight("A"), 26);       // the fixture's, not the stand-in's 49
  graph::SetTextStyle(6, graph::HorizDir, 4);  // no SIMP.CHR: the stand-in
  EXPECT_EQ(graph::TextHeight("A"), 42);
}

}  // namespace
