#include "gif/gif_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "console/console.h"
#include "gif/gif_test_support.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/sound/speaker.h"
#include "pc/video/vesa.h"
#include "pc/video/video.h"

namespace gif {
namespace {

using test_support::Bytes;
using test_support::MakePicture;
using test_support::Picture;

constexpr pc::kbd::Key kEsc{27, 1}, kA{'a', 30};

unsigned Photo(unsigned x, unsigned y) {
  return x / 3 + y / 5 + ((x * y) >> 9) + (x * 7 + y * 13) % 3;
}

// A machine whose drive C: is a scratch folder, with a look at the machine
// at one virtual time while the viewer runs.
class ViewerMachine : public pc::test_support::ScriptedHost {
 public:
  ViewerMachine() : drive_("gif_view") {
    pc::dos::Init();
    console::Init();
    ResetGifView();
  }
  void Put(const std::string& name, const Bytes& bytes) const { drive_.Put(name, bytes); }
  void LookAt(double ms, std::function<void()> probe) {
    probe_at_ = static_cast<pc::Micros>(ms * 1000);
    probe_ = std::move(probe);
  }
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override {
    if (probe_ && probe_at_ > now) deadline = std::min(deadline, probe_at_);
    return ScriptedHost::Limit(now, deadline);
  }
  void Sync(pc::Micros now) override {
    if (probe_ && now >= probe_at_) std::exchange(probe_, nullptr)();
    ScriptedHost::Sync(now);
  }

 private:
  pc::test_support::ScratchDrive drive_;
  pc::Micros probe_at_ = 0;
  std::function<void()> probe_;
};

// The top-left w x h of the 640x480 screen as the viewer left it.
Bytes Screen(unsigned w, unsigned h) {
  Bytes out;
  for (unsigned y = 0; y < h; ++y)
    out.insert(out.end(), pc::video::Vram() + y * 640, pc::video::Vram() + y * 640 + w);
  return out;
}

// What the mode set leaves in the DAC.
std::array<std::array<std::uint8_t, 3>, 256> DefaultVesaDac() {
  pc::video::SetMode(pc::video::kModeVesa101);
  const auto dac = pc::video::Dac();
  pc::video::SetMode(pc::video::kModeText);
  return dac;
}

std::string TextRow(int row) {
  std::string s;
  for (int col = 0; col < 80; ++col)
    s += static_cast<char>(pc::video::TextMemory()[row * 160 + col * 2]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(GifView, FullScreenPictureInVideoMemoryAndDac) {
  // Rows 102, 204, 307 and 409 cross a bank boundary.
  const Picture p = MakePicture(640, 480, 256, Photo);
  ViewerMachine m;
  m.Put("PIC.GIF", test_support::WriteGif(p));
  m.Key(1000, kA).Key(2000, kEsc);
  bool looked = false;
  m.LookAt(1500, [&] {
    looked = true;
    EXPECT_EQ(pc::video::Mode(), pc::video::kModeVesa101);
    EXPECT_TRUE(Screen(640, 480) == p.pixels);
    const auto& dac = pc::video::Dac();
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(dac[i][0], i >> 2);
      ASSERT_EQ(dac[i][1], (255 - i) >> 2);
      ASSERT_EQ(dac[i][2], static_cast<std::uint8_t>(i * 7) >> 2);
    }
  });
  EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 0);
  EXPECT_TRUE(looked);
  // Back in text mode with the cursor hidden.
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
  EXPECT_EQ(pc::video::CrtcState().cursor_start, 0x14);
  EXPECT_EQ(pc::video::CrtcState().cursor_end, 0x00);
  EXPECT_FALSE(pc::video::CursorVisible());
}

// The speaker's tones, in order, without the switches off.
std::vector<unsigned> Tones() {
  std::vector<unsigned> tones;
  for (const auto& c : pc::speaker::Changes())
    if (c.hz) tones.push_back(c.hz);
  return tones;
}

// The closing click tells how decoding went: 200 Hz done, 1100 Hz failed.
TEST(GifView, ClosingClickTellsSuccessOrFailure) {
  const Bytes good = test_support::WriteGif(MakePicture(64, 32, 16, Photo));
  const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  for (const auto& [bytes, hz] : {std::pair{good, 200u}, std::pair{cut, 1100u}}) {
    ViewerMachine m;
    m.Put("PIC.GIF", bytes);
    m.Key(1000, kEsc);
    EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 0);
    EXPECT_EQ(Tones(), std::vector<unsigned>{hz});
  }
}

// A picture file is read only up to the limit: a stream that reaches its
// end code only after a long run of clear codes fails there.
TEST(GifView, ReadingStopsAtThePictureLimit) {
  Picture p = MakePicture(2, 1, 4, [](unsigned, unsigned) { return 1u; });
  p.min_code_size = 2;
  p.codes = std::vector<unsigned>(20000, 4);  // clear codes, three bits each
  p.codes->insert(p.codes->end(), {1, 1, 5});
  const Bytes file = test_support::WriteGif(p);
  ASSERT_GT(file.size(), 7000u);
  for (const auto& [limit, hz] : {std::pair{0u, 200u}, std::pair{4096u, 1100u}}) {
    SCOPED_TRACE(limit);
    ViewerMachine m;  // resets the viewer
    SetPictureLimit(limit);
    m.Put("PIC.GIF", file);
    m.Key(1000, kEsc);
    EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 0);
    EXPECT_EQ(Tones(), std::vector<unsigned>{hz});
  }
  SetPictureLimit(0);
}

TEST(GifView, SmallAndOversizedPictures) {
  struct Case {
    const char* name;
    Picture picture;
    unsigned shown_w, shown_h;
  };
  Picture interlaced = MakePicture(320, 200, 16, Photo);
  interlaced.interlaced = true;
  const Case cases[] = {
      {"320x200 in the top left corner", MakePicture(320, 200, 16, Photo), 320, 200},
      {"interlaced", interlaced, 320, 200},
      {"800x600 clipped", MakePicture(800, 600, 256, Photo), 640, 480},
  };
  const auto defaults = DefaultVesaDac();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerMachine m;
    m.Put("PIC.GIF", test_support::WriteGif(c.picture));
    m.Key(1000, kEsc);
    m.LookAt(500, [&] {
      Bytes expected;
      for (unsigned y = 0; y < c.shown_h; ++y)
        expected.insert(expected.end(), c.picture.pixels.begin() + y * c.picture.width,
                        c.picture.pixels.begin() + y * c.picture.width + c.shown_w);
      EXPECT_TRUE(Screen(c.shown_w, c.shown_h) == expected);
      // Everything else keeps colour 0, and nothing lies below the screen.
      const std::uint8_t* vram = pc::video::Vram();
      std::size_t stray = 0;
      for (std::size_t o = 0; o < pc::video::kVramBytes; ++o)
        if (vram[o] != 0 && (o % 640 >= c.shown_w || o / 640 >= c.shown_h)) ++stray;
      EXPECT_EQ(stray, 0u);
      // Only the picture's entries are loaded.
      if (c.picture.global_bits == 4) {
        EXPECT_EQ(pc::video::Dac()[15][1], 240 >> 2);
        EXPECT_TRUE(
            std::equal(defaults.begin() + 16, defaults.end(), pc::video::Dac().begin() + 16));
      }
    });
    EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 0);
  }
}

TEST(GifView, NoColourTableKeepsTheDefaultPalette) {
  Picture p = MakePicture(8, 8, 4, Photo);
  p.global_bits = 0;
  const auto defaults = DefaultVesaDac();
  ViewerMachine m;
  m.Put("PIC.GIF", test_support::WriteGif(p));
  m.Key(500, kEsc);
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  m.LookAt(100, [&] { dac = pc::video::Dac(); });
  EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 0);
  EXPECT_EQ(dac, defaults);
}

TEST(GifView, NamesWithoutADot) {
  struct Case {
    const char* file;
    const char* asked;
    int status;
  };
  const Case cases[] = {
      {"picture.gif", "PICTURE", 0},   // ".gif" appended
      {"PICTURE", "PICTURE", 0},       // the name as given exists
      {"picture.gif", "PICTURE.", 1},  // a dot: used unchanged
      {"other.gif", "PICTURE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.asked);
    ViewerMachine m;
    m.Put(c.file, test_support::WriteGif(MakePicture(4, 4, 4, Photo)));
    m.Key(100, kEsc);
    const std::string asked = c.asked;
    EXPECT_EQ(m.Run([&] { ViewGifFile(asked); }), c.status);
  }
}

TEST(GifView, WithoutVesaTheProgramEnds) {
  struct Case {
    int global_bits, local_bits;
    const char* line;
  };
  const Case cases[] = {{8, 0, "nb coul: 256"}, {8, 4, "nb coul: 16"}, {0, 0, "nb coul: 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ViewerMachine m;
    pc::config().vesa = false;
    Picture p = MakePicture(16, 16, 16, Photo);
    p.global_bits = c.global_bits;
    p.local_bits = c.local_bits;
    m.Put("PIC.GIF", test_support::WriteGif(p));
    m.Key(100, kEsc);
    EXPECT_EQ(m.Run([] { ViewGifFile("PIC.GIF"); }), 1);
    EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
    EXPECT_EQ(TextRow(0), c.line);
    EXPECT_EQ(TextRow(1), "vesa error");
  }
}

TEST(Vesa, ServicesOfMode101) {
  pc::config() = pc::Config{};
  std::uint8_t info[pc::vesa::kInfoBlockBytes] = {};
  ASSERT_EQ(pc::vesa::ControllerInfo(info), 0x004F);
  EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
  const std::uint32_t modes = info[0x0E] | info[0x0F] << 8 | info[0x10] << 16 | info[0x11] << 24;
  ASSERT_NE(pc::vesa::Rom(modes), nullptr);
  EXPECT_EQ(pc::vesa::Rom(modes)[0] | pc::vesa::Rom(modes)[1] << 8, 0x101);

  std::uint8_t mode[pc::vesa::kModeInfoBytes] = {};
  ASSERT_EQ(pc::vesa::ModeInfo(0x101, mode), 0x004F);
  EXPECT_EQ(mode[0x04] | mode[0x05] << 8, 64);  // granularity
  EXPECT_EQ(mode[0x08] | mode[0x09] << 8, 0xA000);
  EXPECT_EQ(mode[0x12] | mode[0x13] << 8, 640);
  EXPECT_EQ(mode[0x14] | mode[0x15] << 8, 480);
  EXPECT_EQ(mode[0x19], 8);
  EXPECT_EQ(pc::vesa::ModeInfo(0x103, mode), 0x014F);

  ASSERT_EQ(pc::vesa::SetMode(0x101), 0x004F);
  EXPECT_EQ(pc::video::Mode(), 0x101);
  const std::uint32_t window = mode[0x0C] | mode[0x0D] << 8 | mode[0x0E] << 16 | mode[0x0F] << 24;
  pc::vesa::CallWindowFunction(window, 0, 3);
  std::uint16_t position = 0;
  ASSERT_EQ(pc::vesa::GetWindow(0, position), 0x004F);
  EXPECT_EQ(position, 3);
  pc::video::WriteA000(5, 0x77);
  EXPECT_EQ(pc::video::Vram()[3 * 65536 + 5], 0x77);

  pc::config().vesa = false;
  EXPECT_EQ(pc::vesa::ControllerInfo(info), 0x4F00);
  EXPECT_EQ(pc::vesa::ModeInfo(0x101, mode), 0x4F01);
  EXPECT_EQ(pc::vesa::SetMode(0x101), 0x4F02);
  pc::config() = pc::Config{};
  pc::video::SetMode(3);
}

}  // namespace
}  // namespace gif
