#include "textview/text_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/config.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/console.h"
#include "textview/feed_byte.h"

namespace textview {
namespace {

namespace fs = std::filesystem;

constexpr pc::Micros kMs = 1000;
constexpr pc::kbd::Key kEsc{27, 1}, kUp{0, 72}, kDown{0, 80}, kPgUp{0, 73}, kPgDn{0, 81},
    kHome{0, 71}, kEnd{0, 79};

// Pushes keys and runs probes at virtual times, records the scroll position
// every frame shows, and stops a run that does not end in time.
class ViewerHost : public pc::Host {
 public:
  void At(pc::Micros t, std::function<void()> f) { events_.push_back({t, std::move(f)}); }
  void Key(pc::Micros t, pc::kbd::Key k) {
    At(t, [k] { pc::kbd::Push(k); });
  }
  void StopAt(pc::Micros t) { stop_at_ = t; }
  // Scan line at the top of the screen, by frame number (-1: no frame seen).
  const std::vector<int>& Positions() const { return positions_; }

  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override {
    pc::Micros next = std::min(deadline, stop_at_);
    for (const Event& e : events_) {
      if (!e.done && e.t > now) next = std::min(next, e.t);
    }
    return std::max(next, now + 1);
  }
  void Sync(pc::Micros now) override {
    for (Event& e : events_) {
      if (!e.done && e.t <= now) {
        e.done = true;
        e.f();
      }
    }
    if (now >= stop_at_) throw pc::HostStop{99};
  }
  void OnFrame(const pc::video::Frame& f) override {
    if (f.number >= positions_.size()) positions_.resize(f.number + 1, -1);
    positions_[f.number] = f.crtc.start_address / kColumns * 16 + (f.crtc.preset_row_scan & 0x1F);
  }

 private:
  struct Event {
    pc::Micros t;
    std::function<void()> f;
    bool done = false;
  };
  std::vector<Event> events_;
  std::vector<int> positions_;
  pc::Micros stop_at_ = 600 * pc::kMicrosPerSecond;
};

class TextViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("textview_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    pc::ResetMachine();
    pc::config().drives[2] = dir_;
    pc::config().host_cwd = dir_;
    pc::dos::Init();
    console::Init();
    ResetInterpreter();
    pc::SetHost(&host_);
  }
  void TearDown() override {
    pc::SetHost(nullptr);
    fs::remove_all(dir_);
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Runs the viewer; true when it returned on its own before the host's limit.
  bool View(const std::string& name) {
    try {
      ViewTextFile(name);
      return true;
    } catch (const pc::HostStop&) {
      return false;
    }
  }
  // The text memory and LineCount as loading left them, at the first wait.
  void SnapshotAfterLoad() {
    host_.At(0, [this] {
      loaded_.assign(pc::video::TextMemory(), pc::video::TextMemory() + pc::video::kTextBytes);
      loaded_lines_ = LineCount();
    });
  }
  std::string LoadedLine(int line) const {
    std::string s;
    for (int c = 0; c < kColumns; ++c)
      s += static_cast<char>(loaded_[(line - 1) * kLineBytes + c * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Scroll positions of the frames from virtual time t on.
  std::vector<int> PositionsFrom(pc::Micros t) const {
    const auto& p = host_.Positions();
    std::vector<int> out;
    for (std::size_t i = pc::FrameAt(t); i < p.size(); ++i) {
      if (p[i] >= 0) out.push_back(p[i]);
    }
    return out;
  }

  fs::path dir_;
  ViewerHost host_;
  std::vector<std::uint8_t> loaded_;
  int loaded_lines_ = -1;
};

std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "Line " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(TextViewerTest, CtrlZHidesTheSauceRecord) {
  std::string sauce = "SAUCE00" + std::string(121, 'T');
  WriteFile("ART.ANS", "\x1b[1;31mHello\x1a" + sauce);
  SnapshotAfterLoad();
  host_.Key(500 * kMs, kEsc);
  ASSERT_TRUE(View("ART.ANS"));
  EXPECT_EQ(LoadedLine(1), "Hello");
  EXPECT_EQ(loaded_[1], 0x0C);
  EXPECT_EQ(loaded_lines_, 1);
  for (int line = 2; line <= 204; ++line) EXPECT_EQ(LoadedLine(line), "") << line;
}

TEST_F(TextViewerTest, LongFileIsCutAtLine202AndEndGlidesToItsBottom) {
  WriteFile("LONG.NFO", NumberedLines(300));
  SnapshotAfterLoad();
  host_.Key(100 * kMs, kEnd);
  host_.Key(20000 * kMs, kEsc);
  host_.At(19900 * kMs, [] {
    EXPECT_EQ(pc::video::CrtcState().start_address, 177 * kColumns);  // lines 178 to 202
    EXPECT_EQ(pc::video::CrtcState().preset_row_scan, 0);
  });
  ASSERT_TRUE(View("LONG.NFO"));
  EXPECT_EQ(loaded_lines_, 202);
  EXPECT_EQ(LoadedLine(1), "Line 1");
  EXPECT_EQ(LoadedLine(201), "Line 201");
  EXPECT_EQ(LoadedLine(202), "");
  // 3 scan lines a frame from the top down to 2832, then in place.
  std::vector<int> glide = PositionsFrom(0);
  glide.erase(glide.begin(), std::find_if(glide.begin(), glide.end(), [](int p) { return p > 0; }));
  ASSERT_GT(glide.size(), 1000u);
  for (std::size_t i = 0; i < glide.size(); ++i) {
    ASSERT_EQ(glide[i], std::min(3 * static_cast<int>(i + 1), 2832)) << "frame " << i;
  }
}

TEST_F(TextViewerTest, PageKeysMove402ScanLinesAndStopAtTheEdge) {
  WriteFile("PAGES.ANS", NumberedLines(99));  // LineCount 100, MaxScroll 1200
  std::vector<int> seen;
  auto probe = [&seen] {
    const auto& c = pc::video::CrtcState();
    seen.push_back(c.start_address / kColumns * 16 + c.preset_row_scan);
  };
  host_.Key(100 * kMs, kPgDn);
  host_.At(2100 * kMs, probe);
  host_.Key(2200 * kMs, kPgDn);
  host_.At(4200 * kMs, probe);
  host_.Key(4300 * kMs, kPgDn);
  host_.At(6300 * kMs, probe);  // at the bottom, stepping in place
  host_.Key(8300 * kMs, kPgUp);
  host_.At(10300 * kMs, probe);
  host_.Key(10400 * kMs, kEsc);
  ASSERT_TRUE(View("PAGES.ANS"));
  EXPECT_EQ(seen, (std::vector<int>{402, 804, 1200, 798}));
  // Page moves take 134 frames of 3 scan lines.
  const std::vector<int> first = PositionsFrom(100 * kMs);
  const auto reached = std::find(first.begin(), first.end(), 402) - first.begin();
  EXPECT_NEAR(static_cast<double>(reached), 134, 2);
}

TEST_F(TextViewerTest, ArrowsMoveOneLineInFourFramesAndEatKeysMeanwhile) {
  WriteFile("ARROWS.ANS", NumberedLines(60));
  host_.Key(100 * kMs, kDown);
  host_.Key(100 * kMs, kEsc);  // read and thrown away during the move
  host_.Key(1000 * kMs, kDown);
  host_.Key(2000 * kMs, kUp);
  host_.Key(3000 * kMs, kEsc);
  ASSERT_TRUE(View("ARROWS.ANS"));
  const std::vector<int> p = PositionsFrom(0);
  std::vector<int> moves;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i] != p[i - 1]) moves.push_back(p[i]);
  }
  EXPECT_EQ(moves, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 28, 24, 20, 16}));
  EXPECT_GE(pc::Now(), 3000 * kMs);
}

TEST_F(TextViewerTest, RepeatedEndCyclesTheGlideSpeedAndHomeTakesItOver) {
  WriteFile("GLIDE.ANS", NumberedLines(150));
  host_.Key(100 * kMs, kEnd);
  host_.Key(1000 * kMs, kEnd);
  host_.Key(2000 * kMs, kEnd);
  host_.Key(3000 * kMs, kHome);
  host_.Key(3500 * kMs, kEsc);
  ASSERT_TRUE(View("GLIDE.ANS"));
  auto step_at = [this](pc::Micros t) {
    const std::vector<int> p = PositionsFrom(t);
    return p.at(2) - p.at(1);
  };
  EXPECT_EQ(step_at(500 * kMs), 3);
  EXPECT_EQ(step_at(1500 * kMs), 5);
  EXPECT_EQ(step_at(2500 * kMs), 1);
  EXPECT_EQ(step_at(3200 * kMs), -1);  // the speed is shared
  // A new viewing starts at 3 again.
  host_.Key(4000 * kMs, kEnd);
  host_.Key(5000 * kMs, kEsc);
  ASSERT_TRUE(View("GLIDE.ANS"));
  EXPECT_EQ(step_at(4500 * kMs), 3);
}

TEST_F(TextViewerTest, ShortFileDoesNotScroll) {
  WriteFile("SHORT.ANS", NumberedLines(23));  // LineCount 24
  for (pc::kbd::Key k : {kDown, kPgDn, kEnd}) host_.Key(100 * kMs, k);
  host_.Key(1000 * kMs, kEsc);
  ASSERT_TRUE(View("SHORT.ANS"));
  const std::vector<int> p = PositionsFrom(0);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](int v) { return v == 0; }));
  EXPECT_GE(pc::Now(), 1000 * kMs);
}

TEST_F(TextViewerTest, TwentyFiveLinesScrollInPlace) {
  WriteFile("FULL.ANS", NumberedLines(24));  // LineCount 25, MaxScroll 0
  host_.Key(100 * kMs, kDown);
  host_.Key(100 * kMs, kEsc);  // eaten by the four steps of Down
  host_.Key(1000 * kMs, kEsc);
  ASSERT_TRUE(View("FULL.ANS"));
  EXPECT_GE(pc::Now(), 1000 * kMs);
  const std::vector<int> p = PositionsFrom(0);
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](int v) { return v == 0; }));
}

TEST_F(TextViewerTest, LeavesABlankTextScreenWithTheCursorHidden) {
  WriteFile("BYE.ANS", "\x1b[44mbye");
  host_.Key(100 * kMs, kEsc);
  ASSERT_TRUE(View("BYE.ANS"));
  EXPECT_EQ(pc::video::Mode(), pc::video::kModeText);
  EXPECT_FALSE(pc::video::CursorVisible());
  EXPECT_EQ(pc::video::CrtcState().start_address, 0);
  const std::uint8_t* m = pc::video::TextMemory();
  EXPECT_EQ(m[0], ' ');
  EXPECT_EQ(m[1], 0x07);
}

TEST_F(TextViewerTest, MissingFileEndsTheProgramWithItsErrorNumber) {
  try {
    ViewTextFile("NOPE.ANS");
    FAIL() << "returned";
  } catch (const pc::ProgramEnded& e) {
    EXPECT_EQ(e.status, 2);
  }
}

TEST_F(TextViewerTest, EveryCorpusFileRendersAndLeavesOnEsc) {
  const fs::path corpus = QB_CORPUS_DIR "/ansi";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus";
  int files = 0;
  for (const auto& e : fs::directory_iterator(corpus)) {
    if (!e.is_regular_file()) continue;
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    WriteFile("ART.ANS", std::string{std::istreambuf_iterator<char>(in), {}});
    pc::SetHost(nullptr);
    ViewerHost host;
    host.Key(pc::Now() + 2000 * kMs, kEnd);
    host.Key(pc::Now() + 4000 * kMs, kEsc);
    host.StopAt(pc::Now() + 60000 * kMs);
    pc::SetHost(&host);
    EXPECT_TRUE(View("ART.ANS"));
    EXPECT_LE(LineCount(), kLastLine);
    EXPECT_GE(Interpreter().cursor_line, 1);
    EXPECT_LE(Interpreter().cursor_line, kLastLine);
    pc::SetHost(&host_);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace textview
