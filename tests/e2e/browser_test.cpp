// The browser seen from outside: the list of a real host folder, paging,
// tags and their viewing order, the help panel, drive and directory changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::CellAt;
using e2e::TextAt;

std::string Sauce(const std::string& title, const std::string& author) {
  std::string r(128, ' ');
  r.replace(0, 7, "SAUCE00");
  r.replace(7, title.size(), title);
  r.replace(42, author.size(), author);
  return r;
}

// The browser once start-up, the scans and the fade-in are over; the run
// leaves it with Esc and dumps the state at the end ("end").
class Browsing : public e2e::Session {
 public:
  Browsing() { Wait(2500); }
  e2e::Result Run(const std::vector<std::string>& args, const e2e::fs::path& cwd) const {
    e2e::Session whole = *this;
    whole.Key("Esc").WaitExit(8000).State("end");
    return whole.Run(args, cwd);
  }
};

// The 71 columns of a list window row.
std::string ListRow(const std::string& dump, int row) { return TextAt(dump, 17 + row, 6, 71); }
std::string Padded(const std::string& name, const std::string& description = "",
                   const std::string& author = "") {
  std::string row(71, ' ');
  row.replace(0, name.size(), name);
  row.replace(13, description.size(), description);
  row.replace(50, author.size(), author);
  return row;
}
int HighlightedRow(const std::string& dump) {
  for (int row = 1; row <= 6; ++row)
    if ((CellAt(dump, 17 + row, 6).attr & 0x0F) == 15) return row;
  return 0;
}

class BrowserE2E : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> a{"--drive=C=" + pack_.path().string(), "--adlib=none"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  e2e::Scratch pack_;
};

TEST_F(BrowserE2E, ListOfAnArtPack) {
  const std::string title = "The B picture", author = "Artist B";
  pack_.Write("ART/B.ANS", "\x1b[1;32mB file\r\n\x1a" + Sauce(title, author));
  pack_.Write("ART/LOGO.ANS", "logo\x1a" + Sauce("Logo of the pack", "Zorvel"));
  pack_.Write("ART/PIC.GIF", std::string("GIF89a\x40\x01\xC8\x00\xF7\0\0", 13));
  pack_.Write("ART/TUNE.MOD", "Funky tune" + std::string(1100, '\0'));
  pack_.Write("ART/a-very-long-name.ans", "long\x1a" + Sauce("Long named art", "Someone Else"));
  pack_.Write("ART/info.nfo", "no record");
  e2e::fs::create_directories(pack_ / "ART/SUB1");
  e2e::fs::create_directories(pack_ / "ART/MUSIC");
  Browsing s;
  s.Text("first").Keys("End").Text("last");
  auto r = s.Run(Args(), pack_ / "ART");
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string first = s.text("first"), last = s.text("last");
  const std::vector<std::string> page1 = {
      Padded("A:", "Drive"),     Padded("B:", "Drive"),        Padded("C:", "Drive"),
      Padded("..", "Directory"), Padded("MUSIC", "Directory"), Padded("SUB1", "Directory")};
  const std::vector<std::string> page2 = {
      Padded("B.ANS", title, author),
      Padded("LOGO.ANS", "Logo of the pack", "Zorvel"),
      Padded("PIC.GIF", "320x200x256"),
      Padded("TUNE.MOD", "Funky tune"),  // song name bytes 0 show blank
      Padded("A-VERY~1.ANS", "Long named art", "Someone Else"),
      Padded("INFO.NFO"),
  };
  for (int row = 1; row <= 6; ++row) {
    std::string got = ListRow(first, row);
    for (char& c : got)
      if (c == '\0') c = ' ';
    EXPECT_EQ(got, page1[row - 1]) << row;
    got = ListRow(last, row);
    for (char& c : got)
      if (c == '\0') c = ' ';
    EXPECT_EQ(got, page2[row - 1]) << row;
  }
  EXPECT_EQ(HighlightedRow(first), 1);
  EXPECT_EQ(HighlightedRow(last), 6);
  EXPECT_EQ(CellAt(last, 18, 6).attr & 0x0F, 7);
}

TEST_F(BrowserE2E, PagingHomeAndEndOverFortyEntries) {
  for (int i = 0; i < 37; ++i)
    pack_.Write("F" + std::to_string(100 + i) + ".TXT", "x");  // + A: B: C:
  Browsing s;
  s.Keys("Down", 3)
      .Keys("PgDn")
      .Text("pgdn")
      .Keys("End")
      .Text("end")
      .Keys("PgUp")
      .Text("pgup")
      .Keys("Home")
      .Text("home");
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    const char* dump;
    const char* row1;
    int highlighted;
  } cases[] = {
      {"pgdn", "F103.TXT", 4}, {"end", "F131.TXT", 6}, {"pgup", "F125.TXT", 6}, {"home", "A:", 1}};
  for (const auto& c : cases) {
    std::string t = s.text(c.dump);
    EXPECT_EQ(TextAt(t, 18, 6, 12).substr(0, std::string(c.row1).size()), c.row1) << c.dump;
    EXPECT_EQ(HighlightedRow(t), c.highlighted) << c.dump;
  }
}

TEST_F(BrowserE2E, TaggedFilesAreViewedInTagOrder) {
  for (char c : {'A', 'B', 'C'})
    pack_.Write(std::string(1, c) + ".ANS", std::string("FILE ") + c + "\r\n");
  // Entries: A: B: C: A.ANS B.ANS C.ANS. Tag B, A, C.
  Browsing s;
  s.Keys("Down", 4).Keys("Space").Keys("Up", 2).Keys("Space").Keys("Down").Keys("Space");
  s.Keys("Enter").Wait(800).Text("v1").Keys("Esc").Wait(800).Text("v2").Keys("Esc").Wait(800).Text(
      "v3");
  s.Keys("Esc").Wait(800).Text("back");
  // Untag A and tag it again: now B, C, A.
  s.Keys("Up").Keys("Space").Keys("Up").Keys("Space");
  s.Keys("Enter").Wait(800).Text("w1").Keys("Esc").Wait(800).Text("w2").Keys("Esc").Wait(800).Text(
      "w3");
  s.Keys("Esc").Wait(800);
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TextAt(s.text("v1"), 1, 1, 6), "FILE B");
  EXPECT_EQ(TextAt(s.text("v2"), 1, 1, 6), "FILE A");
  EXPECT_EQ(TextAt(s.text("v3"), 1, 1, 6), "FILE C");
  // Back in the list, which looks as before; tags stay.
  std::string back = s.text("back");
  EXPECT_EQ(TextAt(back, 11, 38, 7), "[v0.2c]");
  EXPECT_EQ(TextAt(back, 22, 6, 5), "B.ANS");
  EXPECT_EQ(HighlightedRow(back), 5);
  for (int row : {4, 5, 6})
    EXPECT_EQ(CellAt(back, 17 + row, 6).attr & 0x0F, row == 5 ? 15 : 8) << row;
  EXPECT_EQ(TextAt(s.text("w1"), 1, 1, 6), "FILE B");
  EXPECT_EQ(TextAt(s.text("w2"), 1, 1, 6), "FILE C");
  EXPECT_EQ(TextAt(s.text("w3"), 1, 1, 6), "FILE A");
}

// How many top rows of `image` stand at the bottom of rows 1-15 of `dump`.
int RowsRisen(const std::string& dump, const std::string& image) {
  for (int k = 15; k >= 1; --k)
    if (TextAt(dump, 16 - k, 1, 80 * k) == TextAt(image, 1, 1, 80 * k)) return k;
  return 0;
}

TEST_F(BrowserE2E, HelpPanelRisesAndTheTitleRisesBack) {
  Browsing s;
  // Fifteen steps at one per frame take about 214 ms.
  s.Text("title").Key("F1").Wait(40).Text("rising").Wait(260).Text("shown");
  s.Keys("Down");  // the list keeps working under the panel
  s.Key("F1").Wait(40).Text("back").Wait(260).Text("hidden");
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string title = s.text("title"), rising = s.text("rising"), shown = s.text("shown"),
                    back = s.text("back"), hidden = s.text("hidden");
  EXPECT_NE(TextAt(shown, 11, 1, 80).find("f1       - help"), std::string::npos);
  EXPECT_EQ(CellAt(shown, 2, 4).attr, 0x70);
  EXPECT_EQ(HighlightedRow(shown), 1);
  // After 40 ms two or three steps have been made, each one row higher.
  int k = RowsRisen(rising, shown);
  EXPECT_GE(k, 2);
  EXPECT_LE(k, 3);
  EXPECT_EQ(TextAt(rising, 1, 1, 80 * (15 - k)), TextAt(title, 1, 1, 80 * (15 - k)));
  k = RowsRisen(back, title);
  EXPECT_GE(k, 2);
  EXPECT_LE(k, 3);
  EXPECT_EQ(TextAt(back, 1, 1, 80 * (15 - k)), TextAt(shown, 1, 1, 80 * (15 - k)));
  EXPECT_EQ(TextAt(hidden, 1, 1, 1200), TextAt(title, 1, 1, 1200));
  for (int col = 40; col <= 43; ++col) EXPECT_EQ(CellAt(hidden, 11, col).attr, 0x0B) << col;
  EXPECT_EQ(HighlightedRow(hidden), 2);
}

TEST_F(BrowserE2E, IntoADirectoryAndBackUp) {
  e2e::fs::create_directories(pack_ / "ART/SUB1");
  pack_.Write("ART/SUB1/X.ANS", "x");
  // A:, B:, C:, .., SUB1; inside SUB1 the highlight starts on A: and ".." is
  // three rows down.
  Browsing s;
  s.Text("start").Keys("Down", 4).Keys("Enter").Wait(200).Text("sub").State("sub");
  s.Keys("Down", 3).Keys("Enter").Wait(200).Text("up").State("up");
  auto r = s.Run(Args(), pack_ / "ART");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string sub = s.text("sub");
  EXPECT_EQ(TextAt(sub, 17, 32, 15), "\xFE C:\\ART\\SUB1 \xFE");
  EXPECT_EQ(ListRow(sub, 4).substr(0, 2), "..");
  EXPECT_EQ(ListRow(sub, 5).substr(0, 5), "X.ANS");
  EXPECT_EQ(HighlightedRow(sub), 1);
  EXPECT_EQ(s.state("sub")["current_directories"]["C"].str(), "C:\\ART\\SUB1");
  // Back up: the shorter line leaves no trace of the longer one.
  EXPECT_EQ(TextAt(s.text("up"), 17, 1, 80), TextAt(s.text("start"), 17, 1, 80));
  EXPECT_EQ(ListRow(s.text("up"), 5).substr(0, 4), "SUB1");
  EXPECT_EQ(s.state("up")["current_directories"]["C"].str(), "C:\\ART");
}

TEST_F(BrowserE2E, EmptyFloppyChangesNothing) {
  pack_.Write("ART/F.TXT", "x");
  Browsing s;
  s.Keys("Down", 3).Text("before").Keys("Up", 3).Keys("Enter").Wait(200).Text("after").State(
      "after");
  auto r = s.Run(Args(), pack_ / "ART");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string after = s.text("after");
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(ListRow(after, row), ListRow(s.text("before"), row)) << row;
  EXPECT_EQ(HighlightedRow(after), 1);
  EXPECT_EQ(s.state("after")["current_drive"].str(), "C");
  EXPECT_EQ(s.state("after")["current_directories"]["C"].str(), "C:\\ART");
}

TEST_F(BrowserE2E, DriveSwitchAndTheDirectoriesRestoredAtExit) {
  e2e::Scratch d;
  e2e::fs::create_directories(d / "X");
  e2e::fs::create_directories(pack_ / "ART");
  Browsing s;
  // Entries A: B: C: D: ..; on D:\ : A: B: C: D: X.
  s.Keys("Down", 3).Keys("Enter").Wait(200).Text("d").State("d").Keys("Down", 4).Keys("Enter").Wait(
      200);
  s.State("dx").Keys("Home").Keys("Down", 2).Keys("Enter").Wait(200).State("c");
  // D: again: it is still in D:\X, and its first record is kept.
  s.Keys("Down", 3).Keys("Enter").Wait(200).State("d2").Keys("Up").Keys("Enter").Wait(200);
  auto r = s.Run(Args({"--drive=D=" + d.path().string()}), pack_ / "ART");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TextAt(s.text("d"), 17, 36, 7), "\xFE D:\\ \xFE");
  EXPECT_EQ(ListRow(s.text("d"), 5).substr(0, 1), "X");
  EXPECT_EQ(s.state("d")["current_drive"].str(), "D");
  EXPECT_EQ(s.state("dx")["current_directories"]["D"].str(), "D:\\X");
  EXPECT_EQ(s.state("c")["current_drive"].str(), "C");
  EXPECT_EQ(s.state("c")["current_directories"]["C"].str(), "C:\\ART");
  EXPECT_EQ(s.state("d2")["current_directories"]["D"].str(), "D:\\X");

  // After Esc: D: is back where it was first found, and the run ends in
  // its start directory.
  auto end = s.state("end");
  EXPECT_EQ(end["exit_status"].integer(), 0);
  EXPECT_EQ(end["current_directories"]["D"].str(), "D:\\");
  EXPECT_EQ(end["current_directories"]["C"].str(), "C:\\ART");
  EXPECT_EQ(end["current_drive"].str(), "C");
}

TEST_F(BrowserE2E, ModWithoutSoundShowsTheNotice) {
  pack_.Write("SONG.MOD", "Song" + std::string(2000, '\0'));
  Browsing s;
  s.Keys("Down", 3)
      .Text("list")
      .Keys("Enter")
      .Wait(200)
      .Text("notice")
      .Keys("Space")
      .Wait(200)
      .Text("back");
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string notice = s.text("notice");
  const char* lines[] = {"No Sound Card Present", "Please notify No one via Quoxnet if",
                         "you do have a sound card, and it repeatedly",
                         "says that no card is present."};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TextAt(notice, 18 + i, 6, static_cast<int>(std::string(lines[i]).size())), lines[i]);
    EXPECT_EQ(CellAt(notice, 18 + i, 6).attr & 0x0F, 15);
  }
  EXPECT_EQ(s.text("back").substr(0, 4000), s.text("list").substr(0, 4000));
}

TEST_F(BrowserE2E, ModFilesAndTheSoundSwitch) {
  const std::string mod = e2e::ReadFile(std::string(QB_SOURCE_DIR) + "/demo/BEAMTUNE.MOD");
  ASSERT_FALSE(mod.empty());
  pack_.Write("SONG.MOD", mod);
  struct Case {
    std::vector<std::string> args;
    bool notice;
  } cases[] = {
      {{"--adlib=none"}, true},
      {{"--adlib=none", "/nosound"}, false},
      {{"--adlib=none", "/NOSOUND"}, true},  // asks the card again: still none
      {{"--adlib=emulated", "/NOSOUND"}, false},
      {{"--adlib=none", "/NoSound"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    Browsing s;
    // Any key leaves the notice; Esc leaves the MOD screen.
    s.Keys("Down", 3)
        .Keys("Enter")
        .Wait(500)
        .Text("after")
        .Keys(c.notice ? "Space" : "Esc")
        .Wait(300);
    std::vector<std::string> args{"--drive=C=" + pack_.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = s.Run(args, pack_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TextAt(s.text("after"), 18, 6, 21) == "No Sound Card Present", c.notice);
  }
}

TEST_F(BrowserE2E, NamesOfOtherKindsOpenInTheTextViewer) {
  pack_.Write("FILE.DIZ", "FILE.DIZ shown\r\n");
  pack_.Write("README", "README shown\r\n");
  Browsing s;
  s.Keys("Down", 3).Keys("Enter").Wait(500).Text("diz").Keys("Esc").Wait(300);
  s.Keys("Down").Keys("Enter").Wait(500).Text("readme").Keys("Esc").Wait(300);
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TextAt(s.text("diz"), 1, 1, 14), "FILE.DIZ shown");
  EXPECT_EQ(TextAt(s.text("readme"), 1, 1, 12), "README shown");
}

TEST_F(BrowserE2E, TaggedFilesFarDownTheListAreShownToo) {
  char name[16], text[16];
  for (int i = 0; i < 252; ++i) {
    std::snprintf(name, sizeof name, "F%03d.ANS", i);
    std::snprintf(text, sizeof text, "FILE %03d\r\n", i);
    pack_.Write(name, text);
  }
  // A:, B:, C:, then F000 at 4 ... F251 at 255: tag 255 first, then 4.
  Browsing s;
  s.Keys("End").Keys("Space").Keys("Home").Keys("Down", 3).Keys("Space");
  s.Keys("Enter").Wait(800).Text("v1").Keys("Esc").Wait(800).Text("v2").Keys("Esc").Wait(800).Text(
      "back");
  auto r = s.Run(Args(), pack_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TextAt(s.text("v1"), 1, 1, 8), "FILE 251");
  EXPECT_EQ(TextAt(s.text("v2"), 1, 1, 8), "FILE 000");
  EXPECT_EQ(TextAt(s.text("back"), 11, 38, 7), "[v0.2c]");
}

TEST_F(BrowserE2E, BigFoldersReachTheirLastEntryAndTellWhatIsNotListed) {
  char name[32];
  for (const int files : {1000, 5000}) {
    SCOPED_TRACE(files);
    e2e::Scratch pack;
    for (int i = 0; i < files; ++i) {
      std::snprintf(name, sizeof name, "F%04d.TXT", i);
      pack.Write(name, "x");
    }
    Browsing s;
    s.Keys("End").Text("end").Keys("Down").Text("down");
    auto r = s.Run({"--drive=C=" + pack.path().string(), "--adlib=none"}, pack.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // A:, B:, C:, then the files: 4093 of 5000 fit.
    const int last = std::min(files, 4093) - 1, rows = files > 4093 ? 5 : 6;
    for (const char* dump : {"end", "down"}) {
      const std::string t = s.text(dump);
      for (int row = 1; row <= rows; ++row) {
        std::snprintf(name, sizeof name, "F%04d.TXT", last - rows + row);
        EXPECT_EQ(ListRow(t, row), Padded(name)) << dump << " row " << row;
      }
      EXPECT_EQ(HighlightedRow(t), rows) << dump;
      if (files > 4093) {
        EXPECT_EQ(ListRow(t, 6), Padded("... 907 more not listed")) << dump;
        EXPECT_EQ(CellAt(t, 23, 6).attr & 0x0F, 8) << dump;
      }
    }
  }
}

}  // namespace
