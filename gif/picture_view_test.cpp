#include "gif/picture_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "gif/picture_test_support.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/sound/speaker.h"
#include "pc/video/vesa.h"
#include "pc/video/video.h"

namespace gif {
namespace {

using test_support::Bytes;

constexpr pc::kbd::Key kEsc{27, 1}, kEnd{0, 0x4F}, kHome{0, 0x47}, kPgDn{0, 0x51}, kDown{0, 0x50};

// A machine whose drive C: is a scratch folder, with looks at the screen
// at chosen virtual times while the viewer runs.
class PictureMachine : public pc::test_support::ScriptedHost {
 public:
  PictureMachine() : ScriptedHost(120000), drive_("picture_view") {
    pc::dos::Init();
    console::Init();
    ResetPictureView();
  }
  void Put(const std::string& name, const Bytes& bytes) const { drive_.Put(name, bytes); }
  // The screen as the next frame shows it, at `ms`.
  void LookAt(double ms, std::function<void(const pc::video::PixelImage&)> look) {
    looks_.push_back({static_cast<pc::Micros>(ms * 1000), std::move(look)});
  }
  std::size_t Looked() const { return looked_; }
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override {
    if (looked_ < looks_.size() && looks_[looked_].at > now)
      deadline = std::min(deadline, looks_[looked_].at);
    return ScriptedHost::Limit(now, deadline);
  }
  void Sync(pc::Micros now) override {
    while (looked_ < looks_.size() && now >= looks_[looked_].at) {
      pc::video::Frame f;
      pc::video::CaptureFrame(f, 0);
      pc::video::PixelImage img;
      pc::video::RenderPixels(f, img);
      EXPECT_EQ(f.mode, pc::video::kModeVesa112);
      looks_[looked_++].look(img);
    }
    ScriptedHost::Sync(now);
  }

 private:
  struct Look {
    pc::Micros at;
    std::function<void(const pc::video::PixelImage&)> look;
  };
  pc::test_support::ScratchDrive drive_;
  std::vector<Look> looks_;
  std::size_t looked_ = 0;
};

std::vector<unsigned> Tones() {
  std::vector<unsigned> tones;
  for (const auto& c : pc::speaker::Changes())
    if (c.hz) tones.push_back(c.hz);
  return tones;
}

std::uint32_t Pattern(std::uint32_t x, std::uint32_t y) {
  return ((x * 3) & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
}

TEST(PictureView, SmallPictureCentredOnBlack) {
  PictureMachine m;
  m.Put("SMALL.PNG", test_support::RgbPng(100, 50, Pattern));
  m.Key(1500, kEsc);
  m.LookAt(1000, [](const pc::video::PixelImage& img) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= 270 && x < 370 && y >= 215 && y < 265;
        const std::uint32_t want = inside ? Pattern(x - 270, y - 215) & 0xFFFFFF : 0;
        ASSERT_EQ(img.pixels[y * 640 + x], want) << x << "," << y;
      }
  });
  EXPECT_EQ(m.Run([] { ViewPictureFile("SMALL.PNG"); }), 0);
  EXPECT_EQ(m.Looked(), 1u);
  EXPECT_EQ(Tones(), std::vector<unsigned>{200});
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
  EXPECT_FALSE(pc::video::CursorVisible());
}

// 2000 x 3000 is shown 640 x 960: End glides to its last 480 lines, PgDn
// from the top moves one screen, Home glides back.
TEST(PictureView, TallPictureScrollsToItsBottomAndBack) {
  auto stripes = [](std::uint32_t x, std::uint32_t y) {
    return (x / 50 + y / 75) % 2 ? 0xFFFFFFu : 0x204080u;
  };
  auto shown = [](int x, int y) { return (x / 16 + y / 24) % 2 ? 0xFFFFFFu : 0x204080u; };
  PictureMachine m;
  m.Put("TALL.PNG", test_support::RgbPng(2000, 3000, stripes));
  auto screen_from = [&](int top) {
    return [=](const pc::video::PixelImage& img) {
      SCOPED_TRACE(top);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          ASSERT_EQ(img.pixels[y * 640 + x], shown(x, top + y)) << x << "," << y;
    };
  };
  m.Key(1000, kEnd).Key(5000, kHome).Key(9000, kPgDn).Key(12000, kDown).Key(13000, kEsc);
  m.LookAt(900, screen_from(0));
  m.LookAt(2000, [](const pc::video::PixelImage&) {
    std::uint16_t x = 0, y = 0;
    pc::vesa::GetDisplayStart(x, y);
    EXPECT_NEAR(y, 3 * 70, 6) << "3 lines a frame";
  });
  m.LookAt(4900, screen_from(480));  // 160 frames of 3 lines: there after 2.3 s
  m.LookAt(8900, screen_from(0));
  m.LookAt(11900, screen_from(480));
  m.LookAt(12900, screen_from(480));  // Down at the bottom stays there
  EXPECT_EQ(m.Run([] { ViewPictureFile("TALL.PNG"); }), 0);
  EXPECT_EQ(m.Looked(), 6u);
}

// A picture taller than video memory: the display start wraps round the
// ring while the lines are drawn ahead of it.
TEST(PictureView, GlidesPastTheEndOfVideoMemory) {
  auto rows = [](std::uint32_t x, std::uint32_t y) {
    return (y * 2654435761u >> 8 & 0xFFFF00u) | (x & 0xFF);
  };
  PictureMachine m;
  m.Put("LONG.PNG", test_support::RgbPng(640, 4000, rows));
  m.Key(500, kEnd).Key(600, kEnd).Key(14000, kEsc);  // speed 5: 704 frames
  m.LookAt(13900, [&](const pc::video::PixelImage& img) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; x += 7)
        ASSERT_EQ(img.pixels[y * 640 + x], rows(x, 3520 + y)) << x << "," << y;
  });
  EXPECT_EQ(m.Run([] { ViewPictureFile("LONG.PNG"); }), 0);
  EXPECT_EQ(m.Looked(), 1u);
}

TEST(PictureView, BrokenPicturesClickTheFailure) {
  Bytes cut = test_support::RgbPng(
      64, 64, [](std::uint32_t x, std::uint32_t y) { return x * 2654435761u ^ y * 40503u; });
  cut.resize(cut.size() / 2);
  const Bytes jpeg = test_support::Jpeg(32, 32, [](int, int) { return 0x808080u; });
  Bytes huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ihdr;
  test_support::PutBig32(ihdr, 20000);  // wider than 16,384: refused unread
  test_support::PutBig32(ihdr, 10);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  test_support::Chunk(huge, "IHDR", ihdr);
  test_support::Chunk(huge, "IEND", {});
  struct Case {
    const char* name;
    Bytes file;
    unsigned hz;
  } cases[] = {
      {"GOOD.JPG", jpeg, 200},  {"CUT.PNG", cut, 1100},  {"TEXT.PNG", Bytes(100, 'x'), 1100},
      {"HUGE.PNG", huge, 1100}, {"EMPTY.JPG", {}, 1100},
  };
  for (const Case& c : cases) {
    PictureMachine m;
    m.Put(c.name, c.file);
    m.Key(1000, kEsc);
    const std::string name = c.name;
    EXPECT_EQ(m.Run([&] { ViewPictureFile(name); }), 0) << c.name;
    EXPECT_EQ(Tones(), std::vector<unsigned>{c.hz}) << c.name;
    EXPECT_EQ(pc::video::Mode(), pc::video::kModeText) << c.name;
  }
}

TEST(PictureView, WithoutVesaTheViewerEnds) {
  PictureMachine m;
  pc::config().vesa = false;
  m.Put("A.PNG", test_support::RgbPng(8, 8, Pattern));
  EXPECT_EQ(m.Run([] { ViewPictureFile("A.PNG"); }), 1);
  std::string row;
  for (int c = 0; c < 10; ++c) row += static_cast<char>(pc::video::TextMemory()[c * 2]);
  EXPECT_EQ(row, "vesa error");
}

}  // namespace
}  // namespace gif
