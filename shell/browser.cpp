// The browser loop: six entries at a time in the title screen's list box, a
// highlight moved by the cursor and paging keys, tags, the sliding help panel.
#include "shell/browser.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/video/video.h"
#include "shell/file_list.h"
#include "shell/open_entry.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr int kRows = 6;  // rows of the list window

// Key values: characters, or the scan code of an extended key.
enum Key : unsigned char {
  kEnter = pc::kbd::kCharEnter,
  kEsc = pc::kbd::kCharEsc,
  kSpace = pc::kbd::kCharSpace,
  kF1 = pc::kbd::kScanF1,
  kHome = pc::kbd::kScanHome,
  kUp = pc::kbd::kScanUp,
  kPageUp = pc::kbd::kScanPgUp,
  kEnd = pc::kbd::kScanEnd,
  kDown = pc::kbd::kScanDown,
  kPageDown = pc::kbd::kScanPgDn,
};

struct State {
  int cursorEntry = 1;
  int cursorRow = 1;
  bool HelpVisible = false;
};
State S;

void DrawEntryRow(const FileEntry& e, int row) {
  console::GotoXY(1, row);
  console::Write(e.name);
  console::GotoXY(14, row);
  console::Write(e.description);
  console::GotoXY(51, row);
  console::Write(e.author);
}

// A list cut at its limit ends in a dim, unselectable row that counts the
// entries left out; the pages lay it out as one row more.
int ListRows() { return EntryCount + (NotListed > 0 ? 1 : 0); }

void DrawNotice(int row) {
  console::TextColor(8);
  console::GotoXY(1, row);
  console::Write("... " + std::to_string(NotListed) + " more not listed");
}

void ScrollUp() {
  console::GotoXY(1, 1);
  console::DelLine();
}

void MoveCursorDown() {
  DrawEntry(S.cursorEntry, S.cursorRow, false);
  ++S.cursorEntry;
  if (S.cursorRow == kRows) {
    ScrollUp();
  } else {
    ++S.cursorRow;
  }
  DrawEntry(S.cursorEntry, S.cursorRow, true);
  if (S.cursorRow == kRows && S.cursorEntry == EntryCount && NotListed > 0) {
    // The last entry does not hide the notice below it.
    ScrollUp();
    --S.cursorRow;
    DrawNotice(kRows);
  }
  PollMusic();
}

void MoveCursorUp() {
  DrawEntry(S.cursorEntry, S.cursorRow, false);
  --S.cursorEntry;
  if (S.cursorRow == 1) {
    console::GotoXY(1, 1);
    console::InsLine();
  } else {
    --S.cursorRow;
  }
  DrawEntry(S.cursorEntry, S.cursorRow, true);
  PollMusic();
}

// Clears the window and shows entries first.. on rows 1-6; rows past the
// end of the list stay blank.
void DrawPage(int first) {
  console::ClrScr();
  for (int row = 1; row <= kRows; ++row) {
    int n = first + row - 1;
    if (n >= 1 && n <= EntryCount) DrawEntry(n, row, row == S.cursorRow);
    if (n == EntryCount + 1 && NotListed > 0) DrawNotice(row);
  }
}

// Shows the last page (ending in the notice row of a cut list), the
// highlight on `entry` there.
void DrawLastPage(int entry) {
  const int first = ListRows() - kRows + 1;
  S.cursorEntry = std::min(entry, EntryCount);
  S.cursorRow = S.cursorEntry - first + 1;
  DrawPage(first);
}

// A list shorter than a page is shown from row 1 with the highlight on its
// last entry.
bool ShortListToEnd() {
  if (ListRows() >= kRows) return false;
  S.cursorEntry = EntryCount;
  S.cursorRow = EntryCount;
  DrawPage(1);
  return true;
}

void PageDown() {
  if (ShortListToEnd()) return;
  const int e = S.cursorEntry, r = S.cursorRow, n = ListRows();
  if (e >= n - 12) {
    DrawLastPage(n - 6 + r);
  } else {
    S.cursorEntry = e + 6;
    DrawPage(e + 7 - r);
  }
}

void PageUp() {
  const int e = S.cursorEntry, r = S.cursorRow;
  if (e <= 12) {
    S.cursorEntry = r;
    DrawPage(1);
  } else {
    S.cursorEntry = e - 6;
    DrawPage(e - r - 5);
  }
}

void End() {
  if (ShortListToEnd()) return;
  DrawLastPage(EntryCount);
}

void Home() {
  console::ClrScr();
  DrawFirstPage();
  S.cursorEntry = 1;
  S.cursorRow = 1;
}

void Refuse() {
  console::Sound(440);
  console::Delay(60);
  console::NoSound();
}

void ToggleTag() {
  FileEntry& e = FileList[S.cursorEntry];
  if (e.tag != ' ') {
    e.tag = ' ';
  } else if (!IsDirectory(e) && !IsDrive(e)) {
    // Tag numbers are bytes; once they run out, further tags are refused so
    // the viewing order stays intact.
    if (TagCounter > 0xFF) {
      Refuse();
    } else {
      e.tag = static_cast<std::uint8_t>(TagCounter++);
    }
  }
  if (S.cursorEntry == EntryCount && S.cursorEntry > 1) {
    MoveCursorUp();
  } else if (S.cursorEntry < EntryCount) {
    MoveCursorDown();
  }
}

// Slides the help panel in over rows 1-15, or the title screen back, one
// row per vertical retrace.
void ToggleHelpPanel() {
  const std::uint8_t* source = S.HelpVisible ? TitleScreen : HelpScreen;
  for (int k = 1; k <= 15; ++k) {
    while (!(pc::In(pc::video::kInputStatus) & 0x08)) {
    }
    PollMusic();
    pc::video::CopyToText((15 - k) * 160, source, k * 160);
  }
  if (source == TitleScreen) {
    console::Window(1, 1, 80, 25);
    console::TextColor(11);
    console::GotoXY(40, 11);
    console::Write(kShownVersion);
    SetListWindow();
  }
  S.HelpVisible = !S.HelpVisible;
}

// The file the host asked to open at start is selected and opened, as if
// the user had moved the highlight to it and pressed Enter.
void OpenStartFile() {
  const std::string& name = pc::dos::StartFile();
  if (name.empty()) return;
  int n = 1;
  while (n <= EntryCount && !(FileList[n].name == name && !IsDirectory(FileList[n]))) ++n;
  if (n > EntryCount) return;  // past the list's limit
  while (S.cursorEntry < n) MoveCursorDown();
  OpenEntry(S.cursorEntry, S.cursorRow);
}

}  // namespace

void SetListWindow() { console::Window(6, 18, 76, 23); }

void DrawEntry(int n, int row, bool highlighted) {
  const FileEntry& e = FileList[n];
  console::TextColor(e.tag == ' ' ? 7 : 8);
  if (highlighted) console::TextColor(15);
  DrawEntryRow(e, row);
}

void DrawFirstPage() {
  SetListWindow();
  for (int n = 1; n <= kRows && n <= EntryCount; ++n) DrawEntry(n, n, n == 1);
  if (EntryCount < kRows && NotListed > 0) DrawNotice(EntryCount + 1);
}

void RunBrowser() {
  S.cursorEntry = 1;
  S.cursorRow = 1;
  S.HelpVisible = false;
  OpenStartFile();
  unsigned char key = 0;
  for (;;) {
    if (key == kEsc) return;
    if (key == kF1) {
      ToggleHelpPanel();
      key = 0;
    }
    if (console::KeyPressed()) {
      key = static_cast<unsigned char>(console::ReadKey());
      if (key == 0) key = static_cast<unsigned char>(console::ReadKey());
    }
    // A key whose condition fails stays until the next key replaces it.
    const bool notLast = S.cursorEntry<EntryCount, notFirst = S.cursorEntry> 1;
    if (key == kDown && notLast) {
      MoveCursorDown();
      key = 0;
    } else if (key == kUp && notFirst) {
      MoveCursorUp();
      key = 0;
    } else if (key == kPageDown && notLast) {
      PageDown();
      key = 0;
    } else if (key == kPageUp && notFirst) {
      PageUp();
      key = 0;
    } else if (key == kHome && notFirst) {
      Home();
      key = 0;
    } else if (key == kEnd && notLast) {
      End();
      key = 0;
    } else if (key == kSpace && EntryCount >= 1) {
      ToggleTag();
      key = 0;
    } else if (key == kEnter && EntryCount >= 1) {
      key = 0;
      OpenEntry(S.cursorEntry, S.cursorRow);
    }
    PollMusic();
  }
}

void ResetBrowser() { S = State{}; }

}  // namespace shell
