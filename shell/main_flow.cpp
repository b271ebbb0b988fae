#include "shell/main_flow.h"

#include <array>
#include <cstring>
#include <string>

#include "console/console.h"
#include "gif/gif_view.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/rip_view.h"
#include "shell/browser.h"
#include "shell/file_list.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "sound/adlib.h"
#include "sound/hsc.h"
#include "textview/palette_fade.h"
#include "textview/text_viewer.h"

namespace shell {

bool SoundOn = false;

namespace {

std::string StartDirectory;
std::array<std::string, 26> DriveDirectories;
std::uint8_t SavedFrameRow[160];

constexpr int kRowBytes = 160;
// The most that fits between the corners of the frame row, markers included.
constexpr std::size_t kMaxDirectoryText = 72;

void CurrentDirectory(std::string& out) { pc::dos::Check(pc::dos::GetCurrentDirectory(-1, out)); }

}  // namespace

const std::string& FirstArgument() {
  static const std::string none;
  const auto& args = pc::config().args;
  return args.empty() ? none : args[0];
}

void SetCursor(std::string_view state) {
  if (state == "off") {
    pc::video::SetCursorShape(0x14, 0x00);
  } else {
    pc::video::SetCursorShape(0x06, 0x07);
  }
}

void PollMusic() {
  if (SoundOn) sound::HscPoll();
}

std::string& DriveDirectory(int drive) {
  return DriveDirectories.at(static_cast<std::size_t>(drive));
}

DirectoryLine LayoutDirectoryLine(const std::string& directory) {
  std::string text = directory.size() > kMaxDirectoryText
                         ? "..." + directory.substr(directory.size() - (kMaxDirectoryText - 3))
                         : directory;
  int length = static_cast<int>(text.size()) + 4;
  return {40 - (length + 1) / 2, text};
}

void DrawDirectoryLine(const std::string& directory) {
  console::Window(1, 1, 80, 25);
  pc::video::CopyToText(16 * kRowBytes, SavedFrameRow, kRowBytes);
  DirectoryLine line = LayoutDirectoryLine(directory);
  console::GotoXY(line.column, 17);
  console::TextColor(1);
  console::Write("\xFE ");
  console::TextColor(15);
  console::Write(line.text);
  console::TextColor(1);
  console::Write(" \xFE");
}

void RunViewer() {
  console::Init();
  palette::SaveTextPalette();
  SoundOn = sound::DetectAdLib();
  console::WriteLn(SoundOn ? "Zorvel is dirty!!!!" : "No Sound Card Detected");
  if (FirstArgument() == "/nosound" || FirstArgument() == "/NOSOUND") {
    console::WriteLn("Sounds Disabled");
    SoundOn = false;
  }
  textview::SetMusicOn(SoundOn);
  palette::SetMusicOn(SoundOn);
  rip::SetMusicOn(SoundOn);
  gif::SetMusicOn(SoundOn);
  CurrentDirectory(StartDirectory);
  DriveDirectories.fill(" ");
  palette::FadePaletteOut(10);
  ClearTags();
  RebuildList();
  console::ClrScr();
  if (SoundOn) {
    sound::HscSetPolled(true);
    sound::HscPlay(sound::BuiltInTune);
  }
  SetCursor("off");
  pc::video::CopyToText(0, TitleScreen, kScreenBytes);
  std::memcpy(SavedFrameRow, pc::video::TextMemory() + 16 * kRowBytes, kRowBytes);
  DrawDirectoryLine(StartDirectory);
  console::TextColor(11);
  console::GotoXY(40, 11);
  console::Write(kShownVersion);
  DrawFirstPage();
  palette::FadePaletteIn(10);
  RunBrowser();

  sound::HscFadeOut();
  PollMusic();
  palette::FadePaletteOut(10);
  PollMusic();
  // A directory removed meanwhile must not stop the machine being put back:
  // restore all the others, finish the closing screen, then report it.
  pc::dos::Error status = pc::dos::Error::kNone;
  auto keep_first = [&status](pc::dos::Error err) {
    if (status == pc::dos::Error::kNone) status = err;
  };
  for (int drive = 2; drive < 26; ++drive)
    if (DriveDirectories[drive] != " ")
      keep_first(pc::dos::ChangeDirectory(DriveDirectories[drive]));
  std::string now;
  keep_first(pc::dos::GetCurrentDirectory(-1, now));
  if (now != StartDirectory) keep_first(pc::dos::ChangeDirectory(StartDirectory));
  PollMusic();
  console::Window(1, 1, 80, 25);
  PollMusic();
  console::ClrScr();
  pc::video::SetMode(3);
  palette::SetPaletteLevel(0);
  SetCursor("off");
  PollMusic();
  pc::video::CopyToText(0, ExitScreen, 12 * kRowBytes);
  PollMusic();
  if (SoundOn) {
    console::Delay(1250);
    sound::HscStop();
    sound::HscRelease();
  }
  palette::FadePaletteIn(10);
  console::GotoXY(1, 12);
  SetCursor("on");
  // The closing screen stays as it is; the host tells of the failure.
  pc::dos::Check(status, [](pc::dos::Error) {});
  pc::Exit(0);
}

void ResetShell() {
  SoundOn = false;
  StartDirectory.clear();
  DriveDirectories = {};
  ResetList();
  ResetBrowser();
}

}  // namespace shell
