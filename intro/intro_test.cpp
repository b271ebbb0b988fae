#include "intro/intro.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/keyboard.h"
#include "pc/machine_test_support.h"
#include "pc/program.h"
#include "pc/video/video.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A PCX of `lines` lines, `bpl` bytes per line, the given RLE data and a
// palette whose entry i is (4i, 4i + 1, 4i + 2) mod 256 at 8 bits.
Bytes MakePcx(int lines, int bpl, const Bytes& data, bool marker = true) {
  Bytes p(128, 0);
  p[0] = 10;
  p[1] = 5;
  p[2] = 1;
  p[3] = 8;
  p[6] = 2;  // Ymin 2: the height comes from Ymax - Ymin + 1
  p[10] = static_cast<std::uint8_t>((lines + 1) & 0xFF);
  p[11] = static_cast<std::uint8_t>((lines + 1) >> 8);
  p[65] = 1;
  p[66] = static_cast<std::uint8_t>(bpl & 0xFF);
  p[67] = static_cast<std::uint8_t>(bpl >> 8);
  p.insert(p.end(), data.begin(), data.end());
  p.push_back(marker ? 12 : 13);
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) p.push_back(static_cast<std::uint8_t>(4 * i + k));
  return p;
}

// Two lines of 320 bytes: line 0 in colour 5, line 1 in colour 6.
Bytes TwoLines() {
  Bytes d;
  for (std::uint8_t colour : {std::uint8_t{5}, std::uint8_t{6}}) {
    for (int i = 0; i < 5; ++i) d.insert(d.end(), {0xFF, colour});
    d.insert(d.end(), {0xC5, colour});
  }
  return MakePcx(2, 320, d);
}

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetHost(nullptr);
    pc::ResetMachine();
    intro::ResetIntro();
    pc::video::SetMode(pc::video::kModeMcga);
    intro::StartFire();
    default_dac = pc::video::Dac();
  }
  const std::uint8_t* Vram() { return pc::video::Vram(); }
  int ExitStatus(const Bytes& file, std::uint32_t start) {
    intro::LogoFile f = intro::OpenMemory(file.data(), file.size());
    try {
      intro::ShowLogo(f, start);
    } catch (const pc::ProgramEnded& e) {
      return e.status;
    }
    return -1;
  }
  std::array<std::array<std::uint8_t, 3>, 256> default_dac;
};

TEST_F(IntroTest, DecodePcxLineRuns) {
  struct Case {
    const char* what;
    Bytes data;
    int bpl;
    Bytes screen;            // expected bytes from offset 0
    std::uint32_t consumed;  // bytes read
  };
  const Case cases[] = {
      {"literal bytes", {1, 2, 3, 191}, 4, {1, 2, 3, 191, 0}, 4},
      {"runs", {0xC3, 7, 9, 0xC2, 0xC1}, 6, {7, 7, 7, 9, 0xC1, 0xC1, 0}, 5},
      {"zero-length run writes nothing", {0xC0, 9, 4, 0xC1, 8}, 2, {4, 8, 0}, 5},
      {"run past the line end is written in full", {1, 0xC5, 3, 77}, 3, {1, 3, 3, 3, 3, 3, 0}, 3},
      {"no bytes per line reads nothing", {1, 2}, 0, {0}, 0},
  };
  for (const auto& c : cases) {
    std::memset(pc::video::Vram(), 0, 64);
    intro::LogoFile f = intro::OpenMemory(c.data.data(), c.data.size());
    intro::DecodePcxLine(f, 0, c.bpl);
    EXPECT_EQ(Bytes(Vram(), Vram() + c.screen.size()), c.screen) << c.what;
    EXPECT_EQ(f.pos, c.consumed) << c.what;
  }
}

TEST_F(IntroTest, DecodePcxLineStopsAtTheEndOfTheScreen) {
  // A run from the last pixel on: only that pixel is written, the fire's
  // overhang below stays as it was.
  Bytes data = {0xFF, 42};
  pc::video::Vram()[64000] = 0x11;
  intro::LogoFile f = intro::OpenMemory(data.data(), data.size());
  intro::DecodePcxLine(f, 63999, 63);
  EXPECT_EQ(Vram()[63999], 42);
  EXPECT_EQ(Vram()[64000], 0x11);
}

TEST_F(IntroTest, LogoLoadsPaletteDrawsAndFadesIn) {
  Bytes pcx = TwoLines();
  EXPECT_EQ(ExitStatus(pcx, 0), -1);
  EXPECT_EQ(Vram()[0], 5);
  EXPECT_EQ(Vram()[319], 5);
  EXPECT_EQ(Vram()[320], 6);
  EXPECT_EQ(Vram()[640], 0);
  const auto& dac = pc::video::Dac();
  // The logo entries end at full level: the picture's palette at 6 bits.
  EXPECT_EQ(dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(dac[75],
            (std::array<std::uint8_t, 3>{(300 % 256) >> 2, (301 % 256) >> 2, (302 % 256) >> 2}));
  // Entries past the logo keep the picture's palette.
  EXPECT_EQ(dac[77],
            (std::array<std::uint8_t, 3>{(308 % 256) >> 2, (309 % 256) >> 2, (310 % 256) >> 2}));
  EXPECT_EQ(dac[200],
            (std::array<std::uint8_t, 3>{(800 % 256) >> 2, (801 % 256) >> 2, (802 % 256) >> 2}));
  // The fire: black, dark red, yellow.
  EXPECT_EQ(dac[80], (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(dac[100], (std::array<std::uint8_t, 3>{20, 0, 0}));
  EXPECT_EQ(dac[120], (std::array<std::uint8_t, 3>{40, 0, 0}));
  EXPECT_EQ(dac[140], (std::array<std::uint8_t, 3>{40, 20, 0}));
  EXPECT_EQ(dac[160], (std::array<std::uint8_t, 3>{40, 40, 0}));
  EXPECT_EQ(dac[161],
            (std::array<std::uint8_t, 3>{(644 % 256) >> 2, (645 % 256) >> 2, (646 % 256) >> 2}));
}

TEST_F(IntroTest, LogoLevelsRoundToNearest) {
  Bytes pcx = TwoLines();
  ASSERT_EQ(ExitStatus(pcx, 0), -1);
  // Entry 10 is (40, 41, 42) >> 2 = (10, 10, 10); entry 63 is (252, 253, 254) >> 2 = 63.
  struct Case {
    int level, entry, expected;
  };
  const Case cases[] = {
      {20, 63, 20}, {63, 63, 63}, {20, 10, 3},  // 200 / 63 = 3.17
      {22, 10, 3},                              // 220 / 63 = 3.49
      {23, 10, 4},                              // 230 / 63 = 3.65
      {41, 10, 7},                              // 410 / 63 = 6.51
  };
  for (const auto& c : cases) {
    intro::SetLogoLevel(c.level);
    EXPECT_EQ(pc::video::Dac()[c.entry][0], c.expected)
        << "level " << c.level << " entry " << c.entry;
  }
}

TEST_F(IntroTest, AKeyWaitingStopsTheFadeAndStaysUnread) {
  Bytes pcx = TwoLines();
  pc::kbd::Push({' ', 57});
  ASSERT_EQ(ExitStatus(pcx, 0), -1);
  // The logo was drawn unseen and the fade stopped before its first level.
  EXPECT_EQ(Vram()[0], 5);
  EXPECT_EQ(pc::video::Dac()[75], (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(pc::kbd::Count(), 1);
}

TEST_F(IntroTest, PictureOfTheWrongKindLeavesTheDefaultPalette) {
  struct Case {
    const char* what;
    long offset;  // negative: from the end
    std::uint8_t value;
  };
  const Case cases[] = {
      {"manufacturer", 0, 11},      {"version", 1, 3}, {"bits per pixel", 3, 4}, {"planes", 65, 3},
      {"palette marker", -769, 10},
  };
  for (const auto& c : cases) {
    Bytes pcx = TwoLines();
    pcx[c.offset < 0 ? pcx.size() + c.offset : c.offset] = c.value;
    EXPECT_EQ(ExitStatus(pcx, 0), -1) << c.what;
    EXPECT_EQ(pc::video::Dac(), default_dac) << c.what;
    EXPECT_EQ(Vram()[0], 0) << c.what;
  }
}

TEST_F(IntroTest, FileErrorsEndWithReadPastEnd) {
  Bytes pcx = TwoLines();
  // Nothing after the image.
  EXPECT_EQ(ExitStatus(pcx, static_cast<std::uint32_t>(pcx.size())), 100);
  // A header cut short.
  Bytes cut(pcx.begin(), pcx.begin() + 100);
  EXPECT_EQ(ExitStatus(cut, 0), 100);
  // Run-length data that runs out: the palette is read as data, then the end.
  Bytes tall = MakePcx(40, 320, {0xC1, 1});
  EXPECT_EQ(ExitStatus(tall, 0), 100);
}

TEST_F(IntroTest, TallAndWidePicturesStayOnScreen) {
  // The header claims 300 lines of 1000 bytes; the data holds 200 of them, so
  // reading a 201st line would run out of file.
  Bytes data;
  for (int line = 0; line < 200; ++line)
    for (int k = 0; k < 20; ++k) data.insert(data.end(), {0xF2, 9});
  pc::video::Vram()[64500] = 0x11;
  Bytes pcx = MakePcx(300, 1000, data);
  EXPECT_EQ(ExitStatus(pcx, 0), -1);
  EXPECT_EQ(Vram()[0], 9);
  EXPECT_EQ(Vram()[64500], 0x11);
}

// --- ELF image end and appended pictures ---

Bytes Elf64(std::uint64_t phoff, int phnum, std::uint64_t shoff, int shnum,
            std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> segments) {
  Bytes e(64, 0);
  const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::memcpy(e.data(), ident, sizeof ident);
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    if (e.size() < at + n) e.resize(at + n);
    for (int i = 0; i < n; ++i) e[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(32, phoff, 8);
  put(40, shoff, 8);
  put(54, 56, 2);
  put(56, static_cast<std::uint64_t>(phnum), 2);
  put(58, 64, 2);
  put(60, static_cast<std::uint64_t>(shnum), 2);
  std::size_t i = 0;
  for (auto [offset, filesz] : segments) {
    put(phoff + i * 56 + 8, offset, 8);
    put(phoff + i * 56 + 32, filesz, 8);
    ++i;
  }
  return e;
}

TEST(ImageEnd, LargerOfSectionTableAndSegments) {
  struct Case {
    const char* what;
    Bytes file;
    std::optional<std::uint64_t> end;
  };
  const Case cases[] = {
      {"section table last", Elf64(64, 2, 5000, 3, {{0, 1000}, {1000, 2000}}), 5000 + 3 * 64},
      {"segment last", Elf64(64, 2, 500, 2, {{0, 1000}, {4096, 4000}}), 8096},
      {"no sections", Elf64(64, 1, 9999, 0, {{0, 300}}), 300},
      {"not an ELF file", Bytes{'M', 'Z', 0, 0, 0, 0, 0, 0}, std::nullopt},
      {"cut short", Bytes{0x7F, 'E', 'L', 'F', 2, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    intro::LogoFile f = intro::OpenMemory(c.file.data(), c.file.size());
    EXPECT_EQ(intro::ImageEnd(f), c.end) << c.what;
  }
  // 32-bit files read their fields at their own offsets.
  Bytes e32(52 + 32, 0);
  const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  std::memcpy(e32.data(), ident, sizeof ident);
  e32[28] = 52;    // e_phoff
  e32[32] = 0x10;  // e_shoff 4112
  e32[33] = 0x10;
  e32[42] = 32;         // e_phentsize
  e32[44] = 1;          // e_phnum
  e32[46] = 40;         // e_shentsize
  e32[48] = 2;          // e_shnum
  e32[52 + 4] = 0;      // p_offset 0
  e32[52 + 16] = 0x20;  // p_filesz 8224
  e32[52 + 17] = 0x20;
  intro::LogoFile f = intro::OpenMemory(e32.data(), e32.size());
  EXPECT_EQ(intro::ImageEnd(f), std::optional<std::uint64_t>(8224));
}

TEST(FindPicture, TheLastAppendedPictureWins) {
  Bytes image(64, 0);
  Bytes first = TwoLines(), second = TwoLines();
  second[1000] = 0x33;  // differs in its palette only
  struct Case {
    const char* what;
    Bytes tail;
    std::uint64_t found;
  };
  const Case cases[] = {
      {"one picture", first, 64},
      {"two pictures",
       [&] {
         Bytes t = first;
         t.insert(t.end(), second.begin(), second.end());
         return t;
       }(),
       64 + first.size()},
      {"garbage behind the picture",
       [&] {
         Bytes t = first;
         t.resize(t.size() + 300, 0xAA);
         return t;
       }(),
       64},
      {"nothing behind the image", {}, 64},
  };
  for (const auto& c : cases) {
    Bytes file = image;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    intro::LogoFile f = intro::OpenMemory(file.data(), file.size());
    EXPECT_EQ(intro::FindPicture(f, 64), c.found) << c.what;
  }
}

// --- the fire ---

using Fire = std::array<std::uint8_t, intro::kFireBytes>;
std::uint8_t& At(Fire& b, int row, int col) { return b[row * 320 + col]; }

Fire Filled(std::uint8_t v) {
  Fire b;
  b.fill(v);
  return b;
}

TEST(SpreadFire, FloorAtBlack) {
  Fire b = Filled(80);
  for (int c = 0; c < 320; ++c) At(b, 79, c) = 0;
  intro::SpreadFire(b.data());
  // (0 + 0 + 0 + 80) / 4 = 20 rises as black, not darker.
  for (int r = 0; r < 79; ++r)
    for (int c = 0; c < 320; ++c) ASSERT_EQ(At(b, r, c), 80) << r << "," << c;
}

TEST(SpreadFire, HeatClimbsTheWholeBufferInOneFrame) {
  Fire b = Filled(80);
  for (int c = 0; c < 319; ++c) At(b, 79, c) = 160;
  intro::SpreadFire(b.data());
  EXPECT_EQ(At(b, 78, 100), (160 * 3 + 80) / 4);  // 140
  EXPECT_EQ(At(b, 77, 100), (140 * 3 + 80) / 4);  // 125
  EXPECT_GT(At(b, 70, 100), 80);
  EXPECT_EQ(At(b, 0, 100), 80);
  EXPECT_EQ(At(b, 79, 100), 160);  // the seeded row itself is only read
}

TEST(SpreadFire, LastColumnIsKeptAndFirstWrapsToTheRowAbove) {
  // One hot byte in the last column, row 40.
  Fire b = Filled(80);
  At(b, 40, 319) = 200;
  intro::SpreadFire(b.data());
  for (int r = 0; r < 80; ++r) EXPECT_EQ(At(b, r, 319), r == 40 ? 200 : 80) << r;
  // Column -1 of row 41 is that byte: (80 + 200 + 80 + 80) / 4 goes to row 40, column 0.
  EXPECT_EQ(At(b, 40, 0), 110);
  // Column 318 of row 40 averages it in as its right neighbour.
  EXPECT_EQ(At(b, 39, 318), 110);
  EXPECT_EQ(At(b, 41, 0), 80);
  EXPECT_EQ(At(b, 40, 318), 80);
}

TEST_F(IntroTest, FireFrameFillsRows121To199) {
  std::memset(pc::video::Vram(), 0, 65536);
  for (int i = 0; i < 20; ++i) intro::FireFrame();
  const std::uint8_t* v = Vram();
  for (int x = 0; x < 320; ++x) EXPECT_EQ(v[120 * 320 + x], 0) << x;
  bool hot = false;
  for (int y = 121; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_GE(v[y * 320 + x], 80) << y << "," << x;
      ASSERT_LE(v[y * 320 + x], 160) << y << "," << x;
      hot |= v[y * 320 + x] > 80;
    }
    EXPECT_EQ(v[y * 320 + 319], 80) << y;
  }
  EXPECT_TRUE(hot);
  // Row 79's first 200 bytes land just past the visible screen.
  EXPECT_EQ(Bytes(v + 64000, v + 64200),
            Bytes(intro::FireBuffer() + 79 * 320, intro::FireBuffer() + 79 * 320 + 200));
}

TEST_F(IntroTest, FireRunsAtOneFramePerRetrace) {
  pc::Micros start = pc::Now();
  for (int i = 0; i < 70; ++i) intro::FireFrame();
  double seconds = double(pc::Now() - start) / pc::kMicrosPerSecond;
  EXPECT_NEAR(seconds, 1.0, 0.03);
}

// --- the whole program over its own file ---

TEST(IntroMain, RunsOverItsOwnFile) {
  Bytes elf = Elf64(0, 0, 0, 0, {});  // the image is the bare 64-byte header
  Bytes logo = TwoLines(), with_logo = elf;
  with_logo.insert(with_logo.end(), logo.begin(), logo.end());
  struct Case {
    const char* what;
    Bytes file;
    int status;
    int first_pixel;  // at 250 ms; -1: the program had ended by then
  };
  const Case cases[] = {
      {"logo behind the image", with_logo, 0, 5},
      {"not an executable of ours", logo, 0, 0},
      {"nothing behind the image", elf, 100, -1},
  };
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qb-intro-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const pc::Config saved = pc::config();
  for (const auto& c : cases) {
    std::ofstream(dir / "intro", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()),
               static_cast<std::streamsize>(c.file.size()));
    pc::config().host_cwd = dir;
    pc::config().program_path = dir / "intro";
    pc::test_support::ScriptedHost m(5000);
    int first_pixel = -1;
    m.At(250, [&] { first_pixel = pc::video::Vram()[0]; });
    m.Key(300, {' ', 57});
    EXPECT_EQ(m.Run(intro::IntroMain), c.status) << c.what;
    EXPECT_EQ(first_pixel, c.first_pixel) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(pc::video::Mode(), pc::video::kModeMcga) << c.what;  // stopped where it was
      continue;
    }
    EXPECT_EQ(pc::video::Mode(), pc::video::kModeText) << c.what;
    EXPECT_EQ(pc::kbd::Count(), 1) << c.what;  // the key that ended the fire is still waiting
    const std::uint8_t* text = pc::video::TextMemory();
    EXPECT_EQ(text[1], 0x08) << c.what;
    EXPECT_EQ(text[160 + 1], 0x08) << c.what;
    EXPECT_EQ(text[320 + 1], 0x07) << c.what;
  }
  pc::config() = saved;
  fs::remove_all(dir);
}

// --- the built logo ---

TEST(Logo, FitsAboveTheFireWithTheLogoColours) {
  std::ifstream in(QB_LOGO_PCX, std::ios::binary);
  ASSERT_TRUE(in) << QB_LOGO_PCX;
  Bytes pcx((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(pcx.size(), 128u + 769u);
  EXPECT_EQ(pcx[0], 10);
  EXPECT_EQ(pcx[1], 5);
  EXPECT_EQ(pcx[3], 8);
  EXPECT_EQ(pcx[65], 1);
  EXPECT_EQ(pcx[8] | pcx[9] << 8, 319);
  EXPECT_EQ(pcx[10] | pcx[11] << 8, 199);
  EXPECT_EQ(pcx[66] | pcx[67] << 8, 320);
  EXPECT_EQ(pcx[pcx.size() - 769], 12);
  // Decode by the format's rules; the data must end at the palette marker.
  Bytes px;
  std::size_t i = 128;
  while (px.size() < 64000 && i < pcx.size()) {
    std::uint8_t b = pcx[i++];
    int n = 1;
    if (b >= 192) {
      n = b & 63;
      b = pcx[i++];
    }
    px.insert(px.end(), n, b);
  }
  ASSERT_EQ(px.size(), 64000u);
  EXPECT_EQ(i, pcx.size() - 769);
  int drawn = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      std::uint8_t c = px[y * 320 + x];
      ASSERT_LE(c, 74) << y << "," << x;
      if (y < 67 || y > 116) {
        ASSERT_EQ(c, 0) << y << "," << x;
      }
      drawn += c != 0;
    }
  EXPECT_GT(drawn, 3000);
}

}  // namespace
