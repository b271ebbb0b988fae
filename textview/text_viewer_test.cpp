#include "textview/text_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/clock.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "textview/feed_byte.h"
#include "textview/virtual_screen.h"

namespace textview {
namespace {

namespace fs = std::filesystem;

constexpr pc::Micros kMs = 1000;
constexpr pc::kbd::Key kEsc{27, 1}, kUp{0, 72}, kDown{0, 80}, kPgUp{0, 73}, kPgDn{0, 81},
    kHome{0, 71}, kEnd{0, 79}, kLeft{0, 75}, kRight{0, 77};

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
    if (f.number >= scrolls_.size()) scrolls_.resize(f.number + 1, -1);
    scrolls_[f.number] = Viewer().ScrollPos;
    if (pc::FrameStart(f.number) < check_until_ && !ShowsVirtualScreen(f)) {
      if (bad_frames_++ == 0) first_bad_ = static_cast<long>(f.number);
    }
    for (unsigned v : {static_cast<unsigned>(f.number), unsigned{f.crtc.start_address},
                       unsigned{f.crtc.preset_row_scan}})
      crtc_trace_ = (crtc_trace_ ^ v) * 1099511628211u;
  }
  // What every frame showed of the CRT controller's start and row scan.
  std::uint64_t CrtcTrace() const { return crtc_trace_; }
  // Until `t`, every frame must show VirtualScreen from the viewer's scroll
  // position, with the start address and row scan that select it.
  void CheckWindowsUntil(pc::Micros t) { check_until_ = t; }
  int BadFrames() const { return bad_frames_; }
  long FirstBadFrame() const { return first_bad_; }
  // The viewer's scroll position by frame number (-1: no frame seen).
  const std::vector<long>& Scrolls() const { return scrolls_; }

 private:
  // The window from the scroll position and, in a wide file, the pan: the
  // rows lie RingStride cells apart and show 80 columns from the pan's (81
  // while the picture is moved by pixels).
  static bool ShowsVirtualScreen(const pc::video::Frame& f) {
    const long pos = Viewer().ScrollPos;
    const int top = static_cast<int>(pos / 16) + 1;
    const int dots = pc::video::EightDotText(f) ? 8 : 9;
    const int first_column = Viewer().PanPos / dots;
    const unsigned start = (RingCell(top) + static_cast<unsigned>(first_column)) % kRingCells;
    if (f.crtc.start_address != start || f.crtc.preset_row_scan != pos % 16) return false;
    if (f.crtc.offset * 2 != RingStride()) return false;
    const int shift = pc::video::PelShift(f.attribute_pel_panning, dots == 8);
    if (shift != Viewer().PanPos % dots) return false;
    const int rows = pos % 16 ? kScreenLines + 1 : kScreenLines;
    const int columns = std::min(shift ? kColumns + 1 : kColumns, Columns() - first_column);
    for (int r = 0; r < rows && top + r <= kLastLine; ++r) {
      const std::uint8_t* want = VirtualScreen() + ((top + r - 1) * Columns() + first_column) * 2;
      for (int c = 0; c < columns * 2; ++c) {
        const unsigned cell = (start + r * RingStride() + c / 2) % kRingCells;
        if (f.memory[cell * 2 + c % 2] != want[c]) return false;
      }
    }
    return true;
  }
  struct Event {
    pc::Micros t;
    std::function<void()> f;
    bool done = false;
  };
  std::vector<Event> events_;
  std::vector<int> positions_;
  std::uint64_t crtc_trace_ = 14695981039346656037u;
  pc::Micros check_until_ = 0;
  int bad_frames_ = 0;
  long first_bad_ = -1;
  std::vector<long> scrolls_;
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
    ResetViewer();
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

// n lines of 80 characters that wrap on their own (LineCount n + 1), each
// numbered, in colours that change from line to line.
std::string WrappingLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    std::string text = "Line " + std::to_string(i) + " ";
    text += std::string(kColumns - text.size(), static_cast<char>('a' + i % 26));
    s += "\x1b[" + std::to_string(40 + i % 8) + ";3" + std::to_string((i / 8) % 8) + "m" + text;
  }
  return s;
}

// The screen row (from 1) the viewer shows now, read from the ring.
std::string ShownRow(int row) {
  const auto& c = pc::video::CrtcState();
  std::string s;
  for (int col = 0; col < kColumns; ++col)
    s += static_cast<char>(
        pc::video::TextMemory()[((c.start_address + (row - 1) * kColumns + col) % kRingCells) * 2]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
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

// A file five times the text memory: every frame of the scroll shows the
// file's own lines, the page keys and glides step as in a short file, and
// the bottom is the file's last 25 lines.
TEST_F(TextViewerTest, LongFileIsShownWholeThroughTheRing) {
  WriteFile("LONG.ANS", WrappingLines(1000));  // LineCount 1001, MaxScroll 15616
  constexpr long kMax = (1001 - 25) * 16;
  std::vector<long> pages;
  std::string bottom_first, bottom_last, top_first;
  auto pos = [] { return Viewer().ScrollPos; };
  for (int i = 0; i < 3; ++i) {
    host_.Key((100 + 2500 * i) * kMs, kPgDn);
    host_.At((2500 + 2500 * i) * kMs, [&] { pages.push_back(pos()); });
  }
  host_.Key(7600 * kMs, kEnd);
  host_.At(80000 * kMs, [&] {
    EXPECT_EQ(pos(), kMax);
    bottom_first = ShownRow(1);
    bottom_last = ShownRow(25);
  });
  host_.Key(81000 * kMs, kHome);
  host_.At(160000 * kMs, [&] {
    EXPECT_EQ(pos(), 0);
    top_first = ShownRow(1);
  });
  host_.Key(161000 * kMs, kEsc);
  host_.CheckWindowsUntil(161000 * kMs);
  ASSERT_TRUE(View("LONG.ANS"));
  EXPECT_EQ(LineCount(), 1001);
  EXPECT_EQ(pages, (std::vector<long>{402, 804, 1206}));
  EXPECT_EQ(bottom_first, "Line 977 " + std::string(71, 'a' + 977 % 26));
  EXPECT_EQ(bottom_last, "");  // line 1001, after the last wrap
  EXPECT_EQ(top_first, "Line 1 " + std::string(73, 'b'));
  EXPECT_EQ(host_.BadFrames(), 0) << "first at frame " << host_.FirstBadFrame();
  // The End glide: 3 scan lines every frame down to the bottom, copies and all.
  const auto& s = host_.Scrolls();
  std::size_t f = pc::FrameAt(7600 * kMs) + 1;
  while (s[f] == 1206) ++f;
  for (long want = 1209; want < kMax; want += 3, ++f) ASSERT_EQ(s[f], want) << "frame " << f;
  EXPECT_EQ(s[f], kMax);
}

// The lines that meet the end of the text memory: line 205 starts in its
// last 64 cells and goes on at cell 0, over the start of line 1.
TEST_F(TextViewerTest, LinesAtTheRingsEdgeShowWholeBothWays) {
  for (int lines : {204, 205}) {
    SCOPED_TRACE(lines);
    SetUp();
    WriteFile("EDGE.ANS", WrappingLines(lines));
    const pc::Micros t0 = pc::Now();
    std::string row25;
    std::uint8_t cell0 = 0;
    host_.Key(t0 + 100 * kMs, kEnd);
    host_.At(t0 + 20000 * kMs, [&] {
      EXPECT_EQ(Viewer().ScrollPos, (lines + 1 - 25) * 16);
      row25 = ShownRow(25);
      cell0 = pc::video::TextMemory()[0];
    });
    host_.Key(t0 + 20100 * kMs, kHome);
    host_.Key(t0 + 40000 * kMs, kEsc);
    host_.CheckWindowsUntil(t0 + 40000 * kMs);
    ASSERT_TRUE(View("EDGE.ANS"));
    EXPECT_EQ(row25, "");        // the line after the last wrap
    EXPECT_EQ(ShownRow(1), "");  // left: a blank screen
    EXPECT_EQ(cell0, lines == 204 ? ' ' : static_cast<std::uint8_t>('a' + 205 % 26));
    EXPECT_EQ(host_.BadFrames(), 0) << "first at frame " << host_.FirstBadFrame();
  }
}

// 4000 lines are shown whole; a longer file is cut after them, and its last
// line says so in plain grey.
TEST_F(TextViewerTest, FilesOverFourThousandLinesEndOnANotice) {
  const std::string notice = "--- file continues: cut at 4000 lines ---";
  for (int lines : {3999, 4000, 4001}) {
    SCOPED_TRACE(lines);
    SetUp();
    WriteFile("HUGE.TXT", NumberedLines(lines));
    const pc::Micros t0 = pc::Now();
    std::string last_row, before;
    host_.Key(t0 + 100 * kMs, kEnd);
    host_.Key(t0 + 200 * kMs, kEnd);  // 5 scan lines a frame
    host_.At(t0 + 200000 * kMs, [&] {
      last_row = ShownRow(25);
      before = ShownRow(24);
    });
    host_.Key(t0 + 200100 * kMs, kEsc);
    host_.CheckWindowsUntil(t0 + 200100 * kMs);
    ASSERT_TRUE(View("HUGE.TXT"));
    EXPECT_EQ(LineCount(), std::min(lines + 1, kLastLine));
    EXPECT_EQ(before, "Line " + std::to_string(std::min(lines, 4000)));
    EXPECT_EQ(last_row, lines > 4000 ? notice : "");
    const std::uint8_t* line = VirtualScreen() + (kLastLine - 1) * kLineBytes;
    EXPECT_EQ(line[1], 0x07);
    EXPECT_EQ(line[kLineBytes - 1], 0x07);
    EXPECT_EQ(host_.BadFrames(), 0) << "first at frame " << host_.FirstBadFrame();
  }
}

// A file that fits the text memory: what it loads into the text memory and
// every frame's start address and row scan, frame by frame, as they have
// always been.
TEST_F(TextViewerTest, HundredLineFileKeepsItsTextMemoryAndCrtcTrace) {
  std::string art;
  for (int i = 1; i <= 99; ++i)
    art += "\x1b[" + std::to_string(40 + i % 8) + ";1;3" + std::to_string(i % 7) + "mLine " +
           std::to_string(i) + std::string(static_cast<std::size_t>(i % 60), '\xDB') + "\r\n";
  WriteFile("HUNDRED.ANS", art);
  SnapshotAfterLoad();
  host_.Key(100 * kMs, kPgDn);
  host_.Key(2600 * kMs, kDown);
  host_.Key(3000 * kMs, kEnd);
  host_.Key(9000 * kMs, kHome);
  host_.Key(9400 * kMs, kEnd);  // ends the Home glide; End goes on from there
  host_.Key(20000 * kMs, kPgUp);
  host_.Key(22500 * kMs, kUp);
  host_.Key(23000 * kMs, kEsc);
  ASSERT_TRUE(View("HUNDRED.ANS"));
  std::uint64_t memory = 14695981039346656037u;
  for (std::uint8_t b : loaded_) memory = (memory ^ b) * 1099511628211u;
  EXPECT_EQ(loaded_lines_, 100);
  EXPECT_EQ(memory, 4000764339546801373u);
  EXPECT_EQ(host_.CrtcTrace(), 6075739640701774950u);
  EXPECT_EQ(pc::Now(), 23000064u);  // the frame after Esc
}

// A SAUCE record of a given data type, file type and flags byte.
std::string Sauce(int data_type, int file_type, int flags) {
  std::string r = "SAUCE00" + std::string(35 + 20 + 20 + 8 + 4, ' ');
  r += static_cast<char>(data_type);
  r += static_cast<char>(file_type);
  r += std::string(8, '\0');
  r += '\0';  // comment lines
  r += static_cast<char>(flags);
  return r + std::string(22, '\0');
}

// iCE colours: the attribute controller's blink bit is off while such a file
// is shown, and on again for the next file and after the viewer.
TEST_F(TextViewerTest, IceColoursTurnBlinkOffForThatFileOnly) {
  const struct {
    const char* what;
    std::string bytes;
    bool ice;
  } cases[] = {
      {"SAUCE non-blink flag", "\x1b[5;41mX\x1a" + Sauce(1, 1, 0x13), true},
      {"plain file after it", "X", false},
      {"SAUCE flags without bit 0", "X\x1a" + Sauce(1, 1, 0x12), false},
      {"binary text flags", std::string("X\x07\x1a") + Sauce(5, 0, 0x01), true},
      {"a bitmap's flags byte means something else", "X\x1a" + Sauce(2, 0, 0x01), false},
      {"ESC [ ? 3 3 h", "\x1b[?33hX", true},
      {"and ESC [ ? 3 3 l", "\x1b[?33h\x1b[?33lX", false},
      {"ESC [ ? 3 3 l over the flag", "\x1b[?33lX\x1a" + Sauce(1, 1, 0x01), false},
      {"ESC [ ? 0 3 3 h", "\x1b[?033hX", false},
      {"ESC [ ? 3 3 ; h", "\x1b[?33;hX", false},
      {"ESC [ 3 3 ? h", "\x1b[33?hX", false},
      {"ESC [ ? ? 3 3 h", "\x1b[??33hX", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("ICE.ANS", c.bytes);
    const pc::Micros t0 = pc::Now();
    int shown = -1;
    std::uint8_t first = 0;
    host_.At(t0 + 200 * kMs, [&] {
      shown = pc::video::AttributeModeControl();
      first = pc::video::TextMemory()[0];
    });
    host_.Key(t0 + 300 * kMs, kEsc);
    ASSERT_TRUE(View("ICE.ANS"));
    EXPECT_EQ(shown, c.ice ? 0x04 : 0x0C);  // only the blink bit changes
    EXPECT_EQ(first, 'X');                  // the sequences print nothing
    EXPECT_EQ(pc::video::AttributeModeControl() & 0x08, 0x08);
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

// Every corpus file, long tutorials included, glides down to its own last
// lines, every frame on the way showing the file's lines.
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
    long at_bottom = -1;
    host.Key(pc::Now() + 2000 * kMs, kEnd);
    host.Key(pc::Now() + 2100 * kMs, kEnd);  // 5 scan lines a frame
    host.At(pc::Now() + 29900 * kMs, [&at_bottom] { at_bottom = Viewer().ScrollPos; });
    host.Key(pc::Now() + 30000 * kMs, kEsc);
    host.StopAt(pc::Now() + 60000 * kMs);
    host.CheckWindowsUntil(pc::Now() + 30000 * kMs);
    pc::SetHost(&host);
    EXPECT_TRUE(View("ART.ANS"));
    if (LineCount() >= kScreenLines) {
      EXPECT_EQ(at_bottom, (LineCount() - kScreenLines) * 16);
    }
    EXPECT_LE(LineCount(), kLastLine);
    EXPECT_EQ(host.BadFrames(), 0) << "first at frame " << host.FirstBadFrame();
    EXPECT_GE(Interpreter().CursorLine, 1);
    EXPECT_LE(Interpreter().CursorLine, kLastLine);
    pc::SetHost(&host_);
    ++files;
  }
  EXPECT_GT(files, 0);
}

// A SAUCE record of ANSI character data, after the Ctrl-Z that hides it.
std::string Sauce(int width, std::uint8_t flags) {
  std::string s = "\x1aSAUCE00" + std::string(83, ' ') + std::string(4, '\0') + "\x01\x01";
  s += static_cast<char>(width & 0xFF);
  s += static_cast<char>(width >> 8);
  s += std::string(7, '\0');
  s += static_cast<char>(flags);
  return s + std::string(22, '\0');
}

// Lines of a wide file lie RingStride cells apart in the text memory ring,
// which wraps inside lines; scrolled to the bottom, panned to the right end
// (with 8- and 9-dot characters) and back, every frame shows the lines of
// the virtual screen it is at.
TEST_F(TextViewerTest, WideFileScrollsAndPansThroughTheRing) {
  struct Case {
    int width;
    std::uint8_t flags;
    int stride;
  };
  for (const Case& c : {Case{160, 0x00, 160}, Case{133, 0x02, 134}, Case{255, 0x00, 256}}) {
    SCOPED_TRACE(c.width);
    SetUp();
    std::string art;
    for (int i = 1; i <= 300; ++i) {
      std::string line = "\x1b[3" + std::to_string(i % 8) + ";4" + std::to_string((i + 1) % 8) +
                         "mL" + std::to_string(i);
      line += std::string(static_cast<std::size_t>(c.width - 1) - std::to_string(i).size(),
                          static_cast<char>('a' + i % 26));
      art += line;  // exactly the width: each wraps to the next line
    }
    WriteFile("WIDE.ANS", art + Sauce(c.width, c.flags));
    const pc::Micros t0 = pc::Now();
    host_.Key(t0 + 100 * kMs, kEnd);
    host_.Key(t0 + 200 * kMs, kEnd);  // 5 scan lines a frame: the bottom in 13 s
    host_.Key(t0 + 15000 * kMs, kRight);
    host_.Key(t0 + 15050 * kMs, kRight);  // on to the right end, a pixel a frame
    host_.Key(t0 + 40000 * kMs, kPgUp);
    host_.Key(t0 + 43000 * kMs, kLeft);
    host_.Key(t0 + 44000 * kMs, kEsc);
    int pan_at_end = -1;
    host_.At(t0 + 39000 * kMs, [&] { pan_at_end = Viewer().PanPos; });
    host_.CheckWindowsUntil(t0 + 44000 * kMs);
    ASSERT_TRUE(View("WIDE.ANS"));
    EXPECT_EQ(Columns(), c.width);
    EXPECT_EQ(RingStride(), c.stride);
    EXPECT_EQ(RingCell(103), static_cast<unsigned>(102 * c.stride % kRingCells));
    EXPECT_EQ(LineCount(), 301);
    EXPECT_EQ(pan_at_end, (c.width - 80) * (c.flags ? 8 : 9));
    EXPECT_EQ(host_.BadFrames(), 0) << "first at frame " << host_.FirstBadFrame();
    // Back in the list's mode: one row of 80 cells, 9 dots, no panning.
    EXPECT_EQ(pc::video::CrtcState().offset, 40);
    EXPECT_EQ(pc::video::AttributePelPanning(), 8);
  }
}

// A file wider than 255 columns is laid out at its width and cut at 255:
// the cells past it are dropped, each line still starts where the file's
// does, and a last line says so.
TEST_F(TextViewerTest, FilesOverTwoHundredFiftyFiveColumnsEndOnANotice) {
  std::string art;
  for (int i = 0; i < 3; ++i) art += std::string(300, static_cast<char>('a' + i));
  WriteFile("HUGE.ANS", art + Sauce(300, 0));
  host_.Key(pc::Now() + 100 * kMs, kEsc);
  ASSERT_TRUE(View("HUGE.ANS"));
  EXPECT_EQ(Columns(), 255);
  EXPECT_EQ(LineCount(), 5);  // three lines, the empty one after them, the notice
  const std::uint8_t* v = VirtualScreen();
  for (int line = 1; line <= 3; ++line) {
    EXPECT_EQ(v[((line - 1) * 255) * 2], 'a' + line - 1);
    EXPECT_EQ(v[((line - 1) * 255 + 254) * 2], 'a' + line - 1);
  }
  std::string notice;
  for (int c = 0; c < 41; ++c) notice += static_cast<char>(v[(4 * 255 + c) * 2]);
  EXPECT_EQ(notice, "--- file is wider: cut at 255 columns ---");
}

}  // namespace
}  // namespace textview
