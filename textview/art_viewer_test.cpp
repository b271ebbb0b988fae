// The viewer on the other text formats: a file's own font and colours reach
// the screen through the VGA and are gone once it leaves; every corpus file
// of these kinds opens, scrolls to its end and leaves on Esc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/video/fonts.h"
#include "pc/video/vga_planar.h"
#include "pc/video/video.h"
#include "textview/art_test_support.h"
#include "textview/feed_byte.h"
#include "textview/text_viewer.h"
#include "textview/virtual_screen.h"

namespace {

namespace fs = std::filesystem;
using textview::test_support::OwnFontXBin;

constexpr pc::kbd::Key kEsc{27, 1}, kEnd{0, 79}, kRight{0, 77};

class ArtViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("art_viewer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    pc::config().drives[2] = dir_;
    pc::config().host_cwd = dir_;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  static void Boot() {
    pc::dos::Init();
    console::Init();
    textview::ResetInterpreter();
    textview::ResetViewer();
  }
  static std::vector<std::uint8_t> Shot() {
    pc::video::Frame f;
    pc::video::CaptureFrame(f, 0);
    pc::video::Image img;
    pc::video::RenderFrame(f, img);
    return img.rgb;
  }
  fs::path dir_;
};

TEST_F(ArtViewerTest, OwnFontAndColoursShowAndAreRestoredOnEsc) {
  WriteFile("OWN.XB", OwnFontXBin());
  pc::test_support::ScriptedHost m;
  std::vector<std::uint8_t> shown;
  pc::video::Frame before, after;
  m.At(500, [&] { shown = Shot(); });
  m.Key(600, kEsc);
  ASSERT_EQ(m.Run([&] {
    Boot();
    console::TextMode(3);
    pc::video::CaptureFrame(before, 0);
    textview::ViewTextFile("OWN.XB");
    pc::video::CaptureFrame(after, 0);
  }),
            0);
  ASSERT_FALSE(shown.empty());
  const int width = static_cast<int>(shown.size() / 3 / 400);
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &shown[(static_cast<std::size_t>(y) * width + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}));  // the file's 'A', in its red
  EXPECT_EQ(pixel(7, 7), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(0, 8), (std::vector<int>{0, 0, 0}));  // its lower half is blank
  // What the browser is drawn with is as it was.
  EXPECT_EQ(after.glyphs, before.glyphs);
  EXPECT_EQ(after.dac, before.dac);
  EXPECT_EQ(after.attribute_mode_control, before.attribute_mode_control);
  EXPECT_EQ(after.crtc.max_scan_line, before.crtc.max_scan_line);
  EXPECT_EQ(0, std::memcmp(pc::video::FontBlock(0), pc::fonts::k8x16, 16));
}

// XBin's other font heights: the character height follows the font, and the
// picture scrolls by its lines.
TEST_F(ArtViewerTest, FontOfEightRowsSetsTheCharacterHeight) {
  std::string f = std::string("XBIN\x1a") + '\x50' + '\0' + '\x64' + '\0' + '\x08' + '\x02';
  f += std::string(256 * 8, '\x18') + std::string(80 * 100 * 2, '\x07');
  WriteFile("EIGHT.XB", f);
  pc::test_support::ScriptedHost m;
  int height = 0, max_scroll = 0;
  m.At(500, [&] {
    height = pc::video::CrtcState().max_scan_line + 1;
    max_scroll = static_cast<int>(textview::Viewer().MaxScroll);
  });
  m.Key(600, kEsc);
  ASSERT_EQ(m.Run([] {
    Boot();
    textview::ViewTextFile("EIGHT.XB");
  }),
            0);
  EXPECT_EQ(height, 8);
  EXPECT_EQ(max_scroll, 100 * 8 - 400);
  EXPECT_EQ(pc::video::CrtcState().max_scan_line, 15);  // back after Esc
}

// 512 characters: the second 256 glyphs go to font block 1, which attribute
// bit 3 selects; one map again after Esc.
TEST_F(ArtViewerTest, FiveHundredTwelveCharactersTakeTwoFontBlocks) {
  std::string f = std::string("XBIN\x1a") + '\x50' + '\0' + '\x01' + '\0' + '\x10' + '\x12';
  f += std::string(256 * 16, '\x01') + std::string(256 * 16, '\x80') + std::string(160, '\x07');
  WriteFile("WIDE.XB", f);
  pc::test_support::ScriptedHost m;
  int maps = -1, second = -1;
  m.At(500, [&] {
    maps = pc::vga_planar::CharacterMapSelect();
    second = pc::video::FontBlock(1)['A' * 32];
  });
  m.Key(600, kEsc);
  ASSERT_EQ(m.Run([] {
    Boot();
    textview::ViewTextFile("WIDE.XB");
  }),
            0);
  EXPECT_EQ(maps, 0x04);
  EXPECT_EQ(second, 0x80);
  EXPECT_EQ(pc::vga_planar::CharacterMapSelect(), 0);
}

// The demo pack's BinaryText is 160 columns of 8-pixel cells: Right twice
// glides to its right edge, 80 columns on.
TEST_F(ArtViewerTest, DemoBinaryTextPansToItsRightEdge) {
  std::ifstream in(fs::path(QB_SOURCE_DIR) / "demo" / "HILLS.BIN", std::ios::binary);
  WriteFile("HILLS.BIN", std::string{std::istreambuf_iterator<char>(in), {}});
  pc::test_support::ScriptedHost m;
  int pan = -1, max_pan = -1;
  m.Key(500, kRight);
  m.Key(550, kRight);
  m.At(20000, [&] {
    pan = textview::Viewer().PanPos;
    max_pan = textview::Viewer().MaxPan;
  });
  m.Key(20100, kEsc);
  ASSERT_EQ(m.Run([] {
    Boot();
    textview::ViewTextFile("HILLS.BIN");
  }),
            0);
  EXPECT_EQ(max_pan, 80 * 8);
  EXPECT_EQ(pan, max_pan);
}

TEST_F(ArtViewerTest, CorpusFilesOpenScrollToTheirEndAndLeave) {
  const fs::path corpus = QB_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus";
  int files = 0;
  for (const char* kind : {"xb", "avt", "pcb", "bin", "adf", "idf", "tnd"}) {
    if (!fs::is_directory(corpus / kind)) continue;
    for (const auto& e : fs::directory_iterator(corpus / kind)) {
      SCOPED_TRACE(e.path().filename().string());
      std::ifstream in(e.path(), std::ios::binary);
      const std::string name = "ART." + std::string(kind);
      WriteFile(name, std::string{std::istreambuf_iterator<char>(in), {}});
      pc::test_support::ScriptedHost m(120000);
      long at_end = -1, max_scroll = -2;
      m.Key(1000, kEnd);
      m.Key(1100, kEnd);
      m.At(59000, [&] {
        at_end = textview::Viewer().ScrollPos;
        max_scroll = textview::Viewer().MaxScroll;
      });
      m.Key(60000, kEsc);
      EXPECT_EQ(m.Run([&] {
        Boot();
        textview::ViewTextFile(name);
      }),
                0);
      if (textview::LineCount() * 16 > 400) {
        EXPECT_EQ(at_end, max_scroll);
      }
      EXPECT_LE(textview::LineCount(), textview::kLastLine);
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
