// The browser loop on the virtual PC: keys pressed at virtual times, the list
// window read back from the text memory after each key.
#include "shell/browser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/machine_test_support.h"
#include "pc/video/video.h"
#include "shell/file_list.h"
#include "shell/main_flow.h"
#include "shell/screens.h"

namespace {

using pc::kbd::Key;

constexpr double kFirstKeyMs = 100, kKeyGapMs = 400;

// Keeps a copy of the text screen shortly before each key (and at the end),
// and the top 15 rows of every frame.
class Recorder : public pc::test_support::ScriptedHost {
 public:
  struct Frame {
    pc::Micros at;
    std::vector<std::uint8_t> top;
  };
  void Expect(int keys) {
    for (int i = 1; i <= keys + 1; ++i) shot_times_.push_back(Ms(kFirstKeyMs + i * kKeyGapMs - 20));
  }
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override {
    pc::Micros limit = ScriptedHost::Limit(now, deadline);
    if (next_ < shot_times_.size() && shot_times_[next_] > now)
      limit = std::min(limit, shot_times_[next_]);
    return limit;
  }
  void Sync(pc::Micros now) override {
    while (next_ < shot_times_.size() && shot_times_[next_] <= now) {
      const std::uint8_t* t = pc::video::TextMemory();
      shots.emplace_back(t, t + shell::kScreenBytes);
      ++next_;
    }
    ScriptedHost::Sync(now);
  }
  void OnFrame(const pc::video::Frame& f) override {
    if (f.memory.size() >= 2400)
      frames.push_back({pc::Now(), {f.memory.begin(), f.memory.begin() + 2400}});
    ScriptedHost::OnFrame(f);
  }
  static pc::Micros Ms(double ms) { return static_cast<pc::Micros>(ms * 1000); }

  std::vector<std::vector<std::uint8_t>> shots;
  std::vector<Frame> frames;

 private:
  std::vector<pc::Micros> shot_times_;
  std::size_t next_ = 0;
};

Key Ext(std::uint8_t scan) { return {0, scan}; }
Key Chr(char c) { return {static_cast<std::uint8_t>(c), 0}; }
const Key kDown = Ext(80), kUp = Ext(72), kPgDn = Ext(81), kPgUp = Ext(73), kHome = Ext(71),
          kEnd = Ext(79), kF1 = Ext(59), kSpace = Chr(' '), kEsc = Chr(27);

// A list of files named E01, E02, ...; `dirs` first entries are directories.
void MakeList(int count, int dirs = 0, int not_listed = 0) {
  shell::ResetShell();
  shell::EntryCount = count;
  shell::NotListed = not_listed;
  shell::TagCounter = shell::kFirstTag;
  for (int n = 1; n <= count; ++n) {
    auto& e = shell::FileList[n];
    char name[8];
    std::snprintf(name, sizeof name, "E%02d", n);
    e = {name, ' ', n <= dirs ? "Directory" : "file " + std::to_string(n),
         n <= dirs ? "" : "by " + std::to_string(n)};
  }
}

// Runs the browser over the title screen with the given keys, one every
// kKeyGapMs, then Esc; returns the screens seen before each key and at the end.
std::vector<std::vector<std::uint8_t>> Browse(Recorder& m, const std::vector<Key>& keys) {
  m.Expect(static_cast<int>(keys.size()));
  const int count = static_cast<int>(keys.size());
  for (int i = 0; i < count; ++i) m.Key(kFirstKeyMs + (i + 1) * kKeyGapMs, keys[i]);
  m.Key(kFirstKeyMs + (count + 1) * kKeyGapMs + 50, kEsc);
  int status = m.Run([] {
    console::Init();
    pc::video::CopyToText(0, shell::TitleScreen, shell::kScreenBytes);
    shell::DrawFirstPage();
    shell::RunBrowser();
  });
  EXPECT_EQ(status, 0);
  return m.shots;
}

// What the list window shows: for each row the entry number (0 = blank)
// and which row is white.
struct Page {
  std::vector<int> entries;
  int highlighted_row = 0;
};
Page ReadPage(const std::vector<std::uint8_t>& screen) {
  Page p;
  for (int row = 1; row <= 6; ++row) {
    const std::uint8_t* cell = &screen[((17 + row - 1) * 80 + 5) * 2];
    int n = 0;
    if (cell[0] == 'E') n = (cell[2] - '0') * 10 + (cell[4] - '0');
    p.entries.push_back(n);
    if (n && (cell[1] & 0x0F) == 15) p.highlighted_row = row;
  }
  return p;
}
std::vector<int> Entries(int from, int to) {
  std::vector<int> v;
  for (int n = from; n <= to; ++n) v.push_back(n);
  while (v.size() < 6) v.push_back(0);
  return v;
}

struct Step {
  Key key;
  int first, last;  // entries shown on rows 1..
  int row;          // highlighted row; the highlighted entry is first + row - 1
};

// The window row holding the notice of entries not listed (0: none); it
// must read "... N more not listed" in dark grey.
int NoticeRow(const std::vector<std::uint8_t>& screen, int not_listed) {
  const std::string want = "... " + std::to_string(not_listed) + " more not listed";
  for (int row = 1; row <= 6; ++row) {
    const std::uint8_t* cell = &screen[((17 + row - 1) * 80 + 5) * 2];
    if (cell[0] != '.') continue;
    std::string text;
    for (int col = 0; col < 71; ++col) text += static_cast<char>(cell[col * 2]);
    EXPECT_EQ(text, want + std::string(71 - want.size(), ' ')) << row;
    for (std::size_t col = 0; col < want.size(); ++col) EXPECT_EQ(cell[col * 2 + 1] & 0x0F, 8);
    return row;
  }
  return 0;
}

void CheckSteps(int count, const std::vector<Key>& setup, const std::vector<Step>& steps,
                int not_listed = 0) {
  MakeList(count, 0, not_listed);
  std::vector<Key> keys = setup;
  for (const auto& s : steps) keys.push_back(s.key);
  Recorder m;
  auto shots = Browse(m, keys);
  ASSERT_EQ(shots.size(), keys.size() + 1);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    Page p = ReadPage(shots[setup.size() + i + 1]);
    EXPECT_EQ(p.entries, Entries(steps[i].first, steps[i].last));
    EXPECT_EQ(p.highlighted_row, steps[i].row);
    // A cut list shows its notice on the row after the last entry.
    const bool notice = not_listed > 0 && steps[i].last == count;
    EXPECT_EQ(NoticeRow(shots[setup.size() + i + 1], not_listed),
              notice ? steps[i].last - steps[i].first + 2 : 0);
  }
}

TEST(Browser, PagingOverThirtyEntries) {
  // Down eleven times and up twice puts entry 10 on row 4.
  std::vector<Key> setup(11, kDown);
  setup.push_back(kUp);
  setup.push_back(Chr('H'));  // the character shares the Up arrow's code
  CheckSteps(30, setup,
             {{kPgDn, 13, 18, 4},
              {Chr('Q'), 19, 24, 4},
              {kPgDn, 25, 30, 4},
              {kPgDn, 25, 30, 4},
              {kPgUp, 19, 24, 4},
              {kPgUp, 13, 18, 4},
              {Chr('I'), 7, 12, 4},
              {kPgUp, 1, 6, 4},
              {kEnd, 25, 30, 6},
              {kDown, 25, 30, 6},  // nothing below the last entry
              {kHome, 1, 6, 1},
              {kUp, 1, 6, 1},
              {Chr('P'), 1, 6, 2}});
}

TEST(Browser, ScrollingByOneRowAtTheWindowEdges) {
  CheckSteps(9, {kDown, kDown, kDown, kDown, kDown},
             {{kDown, 2, 7, 6},
              {kDown, 3, 8, 6},
              {kUp, 3, 8, 5},
              {kUp, 3, 8, 4},
              {kUp, 3, 8, 3},
              {kUp, 3, 8, 2},
              {kUp, 3, 8, 1},
              {kUp, 2, 7, 1}});
}

TEST(Browser, ShortLists) {
  // Eight entries: Page Down from entry 1 shows the last page, 3 on row 1.
  CheckSteps(8, {}, {{kPgDn, 3, 8, 1}, {kPgUp, 1, 6, 1}});
  // Fewer entries than rows: the page starts at entry 1 and the highlight
  // goes to the last entry.
  CheckSteps(
      4, {},
      {{kPgDn, 1, 4, 4}, {kUp, 1, 4, 3}, {kHome, 1, 4, 1}, {kEnd, 1, 4, 4}, {Chr('O'), 1, 4, 4}});
}

TEST(Browser, ACutListEndsInANoticeThatCannotBeSelected) {
  // 30 entries and 904 more: the pages lay out 31 rows, the last one the
  // notice, and the highlight never goes there.
  std::vector<Key> setup(11, kDown);
  setup.insert(setup.end(), {kUp, kUp});  // entry 10 on row 4
  CheckSteps(30, setup,
             {{kPgDn, 13, 18, 4},
              {kPgDn, 19, 24, 4},
              {kPgDn, 26, 30, 4},
              {kPgDn, 26, 30, 4},
              {kPgUp, 20, 25, 4},
              {kEnd, 26, 30, 5},
              {kDown, 26, 30, 5},
              {kUp, 26, 30, 4},
              {kHome, 1, 6, 1}},
             904);
  // Page Down from row 6 onto the last page stops on the last entry.
  CheckSteps(30, std::vector<Key>(5, kDown),
             {{kPgDn, 7, 12, 6}, {kPgDn, 13, 18, 6}, {kPgDn, 19, 24, 6}, {kPgDn, 26, 30, 5}}, 1);
  // Scrolling onto the last entry brings the notice in under it.
  CheckSteps(8, std::vector<Key>(5, kDown),
             {{kDown, 2, 7, 6}, {kDown, 4, 8, 5}, {kDown, 4, 8, 5}, {kUp, 4, 8, 4}, {kUp, 4, 8, 3}},
             17);
  // A list shorter than a page shows it after its last entry.
  CheckSteps(3, {}, {{kEnd, 1, 3, 3}, {kHome, 1, 3, 1}}, 2);
}

TEST(Browser, TaggingColoursAndNumbers) {
  MakeList(5, /*dirs=*/1);
  Recorder m;
  // Space on the directory only moves; tag 2, 3, 5 (the last: moves up);
  // untag 3 and tag it again.
  auto shots = Browse(m, {kSpace, kSpace, kSpace, kDown, kSpace, kUp, kSpace, kUp, kSpace});
  const std::uint8_t want[] = {' ', 0x61, 0x64, ' ', 0x63};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(shell::FileList[n].tag, want[n - 1]) << n;
  EXPECT_EQ(shell::TagCounter, 0x65);
  // After the last key entry 2 stays dark grey, entry 3 (just tagged) too,
  // and the highlight moved on to entry 4.
  const auto& end = shots.back();
  auto fg = [&](int row) { return end[((17 + row - 1) * 80 + 5) * 2 + 1] & 0x0F; };
  EXPECT_EQ(fg(1), 7);
  EXPECT_EQ(fg(2), 8);
  EXPECT_EQ(fg(3), 8);
  EXPECT_EQ(fg(4), 15);
  EXPECT_EQ(fg(5), 8);
}

TEST(Browser, TagNumbersPastFfAreRefused) {
  // The last byte value is handed out, then nothing more.
  MakeList(3);
  shell::TagCounter = 0xFF;
  Recorder m;
  Browse(m, {kSpace, kSpace});
  EXPECT_EQ(shell::FileList[1].tag, 0xFF);
  EXPECT_EQ(shell::FileList[2].tag, ' ');
  EXPECT_EQ(shell::TagCounter, 0x100);
}

// How many rows of `panel` stand at the bottom of rows 1-15 of `top`.
int RowsShown(const std::vector<std::uint8_t>& top, const std::uint8_t* panel) {
  for (int k = 15; k >= 1; --k)
    if (std::memcmp(&top[(15 - k) * 160], panel, k * 160) == 0) return k;
  return 0;
}

TEST(Browser, HelpPanelSlidesInAndOutOneRowPerFrame) {
  MakeList(10);
  Recorder m;
  auto shots = Browse(m, {kF1, kDown, Chr(';')});
  // Fully shown before the next key, and the list keeps working beneath it.
  EXPECT_EQ(RowsShown({shots[1].begin(), shots[1].begin() + 2400}, shell::HelpScreen), 15);
  EXPECT_EQ(ReadPage(shots[2]).highlighted_row, 2);
  // Back: the title's rows with the version in light cyan.
  std::vector<std::uint8_t> title(shell::TitleScreen, shell::TitleScreen + 2400);
  for (int col = 40; col <= 43; ++col) title[(10 * 80 + col - 1) * 2 + 1] = 0x0B;
  EXPECT_EQ(std::vector<std::uint8_t>(shots[3].begin(), shots[3].begin() + 2400), title);

  // Frame by frame, after the key: 1, 2, ..., 15 rows of the panel.
  auto sequence = [&](double from_ms, const std::uint8_t* panel) {
    std::vector<int> seen;
    for (const auto& f : m.frames)
      if (f.at > Recorder::Ms(from_ms) && f.at < Recorder::Ms(from_ms + 300))
        seen.push_back(RowsShown(f.top, panel));
    while (!seen.empty() && seen.front() == 0) seen.erase(seen.begin());
    while (seen.size() > 15 && seen.back() == 15) seen.pop_back();
    return seen;
  };
  std::vector<int> one_to_fifteen;
  for (int k = 1; k <= 15; ++k) one_to_fifteen.push_back(k);
  EXPECT_EQ(sequence(kFirstKeyMs + kKeyGapMs, shell::HelpScreen), one_to_fifteen);
  EXPECT_EQ(sequence(kFirstKeyMs + 3 * kKeyGapMs, shell::TitleScreen), one_to_fifteen);
}

}  // namespace
