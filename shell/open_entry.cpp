// Enter in the browser: drive and directory changes, and the dispatch of a
// file (or of every tagged file) to the viewer for its kind.
#include "shell/open_entry.h"

#include <cstdint>

#include "console/console.h"
#include "gif/gif_view.h"
#include "gif/picture_view.h"
#include "pc/dos/dos.h"
#include "pc/video/video.h"
#include "rip/rip_view.h"
#include "shell/browser.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "sound/adlib.h"
#include "sound/mod_screen.h"
#include "sound/module_formats.h"
#include "textview/text_viewer.h"

namespace shell {
namespace {

std::uint8_t SavedScreen[kScreenBytes];

std::string CurrentDirectory() {
  std::string dir;
  pc::dos::Check(pc::dos::GetCurrentDirectory(-1, dir));
  return dir;
}

void OpenDrive(const FileEntry& e, int& cursorEntry, int& cursorRow) {
  DriveSwitching = true;
  EntryCount = 0;
  PollMusic();
  ScanDrives();
  const int d = e.name[0] - 'A';
  if (d <= 1) {
    if (FloppyReady(d)) static_cast<void>(pc::dos::ChangeDirectory(e.name));
  } else if (pc::dos::ChangeDirectory(e.name) == pc::dos::Error::kNone) {
    EnterNearest(CurrentDirectory());  // its folder may have gone since it was left
    // The drive's own directory as the user left it, restored at exit.
    if (DriveDirectory(d) == " ") DriveDirectory(d) = CurrentDirectory();
  }
  ScanDirectories();
  ScanFiles();
  PollMusic();
  SetListWindow();
  console::ClrScr();
  cursorRow = 1;
  cursorEntry = 1;
  DrawFirstPage();
}

void OpenDirectory(const FileEntry& e, int& cursorEntry, int& cursorRow) {
  // A directory that vanished since the scan: the list is rebuilt for the
  // directory that stays current.
  static_cast<void>(pc::dos::ChangeDirectory(e.name));
  cursorRow = 1;
  cursorEntry = 1;
  RebuildList();
  SetListWindow();
  console::ClrScr();
  DrawFirstPage();
}

bool AnyTagged() {
  for (int n = 1; n <= EntryCount; ++n)
    if (FileList[n].tag != ' ') return true;
  return false;
}

bool ModAllowed() {
  if (SoundOn) return true;
  const std::string& arg = FirstArgument();
  if (arg == "/nosound") return true;
  if (arg == "/NOSOUND") return sound::DetectAdLib();
  return false;
}

}  // namespace

bool FloppyReady(int drive) {
  // BIOS verify of the first sector; no disk means not ready, at once.
  return pc::dos::FloppyReady(drive);
}

void OpenEntry(int& cursorEntry, int& cursorRow) {
  DriveSwitching = false;
  const FileEntry& e = FileList[cursorEntry];
  if (IsDrive(e)) {
    OpenDrive(e, cursorEntry, cursorRow);
  } else if (IsDirectory(e)) {
    OpenDirectory(e, cursorEntry, cursorRow);
  } else {
    pc::video::CopyFromText(0, SavedScreen, kScreenBytes);
    if (AnyTagged()) {
      ViewTaggedFiles();
    } else {
      ViewFile(e);
    }
    PollMusic();
    pc::video::CopyToText(0, SavedScreen, kScreenBytes);
    SetListWindow();
  }
  std::string dir = CurrentDirectory();
  console::Window(1, 1, 80, 25);
  DrawDirectoryLine(dir);
  SetListWindow();
}

FileKind KindOfFile(std::string_view name) {
  const std::string_view kind = name.size() >= 3 ? name.substr(name.size() - 3) : "";
  for (std::string_view text : {"ANS", "ASC", "LIT", "TXT", "LST", "NFO"})
    if (kind == text) return FileKind::kText;
  // The scene's other text formats; the text viewer tells them apart.
  for (std::string_view text : {"BIN", "ADF", "IDF", "PCB", "TND", "AVT"})
    if (kind == text) return FileKind::kText;
  if (name.ends_with(".XB")) return FileKind::kText;
  if (kind == "RIP") return FileKind::kRip;
  if (kind == "GIF") return FileKind::kGif;
  if (IsPictureKind(kind)) return FileKind::kPicture;
  if (kind == "MOD" || sound::IsTrackerModule(name)) return FileKind::kMod;
  return FileKind::kOther;
}

void ViewFile(const FileEntry& e) {
  // The host may name the file shown (a window's title) until the list is back.
  pc::dos::SetShownFile(e.name);
  struct ListAgain {
    ~ListAgain() { pc::dos::SetShownFile(""); }
  } list_again;
  switch (KindOfFile(e.name)) {
    case FileKind::kText:
      PollMusic();
      textview::ViewTextFile(e.name);
      PollMusic();
      break;
    case FileKind::kRip:
      PollMusic();
      rip::ViewRipFile(e.name);
      PollMusic();
      break;
    case FileKind::kGif:
      PollMusic();
      gif::ViewGifFile(e.name);
      PollMusic();
      break;
    case FileKind::kPicture:
      PollMusic();
      gif::ViewPictureFile(e.name);
      PollMusic();
      break;
    case FileKind::kMod:
      PollMusic();
      if (ModAllowed()) {
        sound::PlayModFile(e.name);
      } else {
        NoSoundNotice();
      }
      PollMusic();
      break;
    case FileKind::kOther:
      textview::ViewTextFile(e.name);  // the callers poll afterwards
      break;
  }
}

void ViewTaggedFiles() {
  // Every entry of the list takes part, wherever it stands.
  for (int t = kFirstTag; t < TagCounter; ++t) {
    for (int n = 1; n <= EntryCount; ++n) {
      if (FileList[n].tag == t) {
        ViewFile(FileList[n]);
        break;
      }
    }
    PollMusic();
  }
}

void NoSoundNotice() {
  console::TextColor(15);
  console::ClrScr();
  console::WriteLn("No Sound Card Present");
  console::WriteLn("Please notify No one via Quoxnet if");
  console::WriteLn("you do have a sound card, and it repeatedly");
  console::WriteLn("says that no card is present.");
  console::ReadKey();
}

}  // namespace shell
