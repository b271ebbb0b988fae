#include "gif/picture_view.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/scroll_keys.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/video/vesa.h"
#include "pc/video/video.h"
#include "sound/hsc.h"

namespace gif {
namespace {

constexpr int kEsc = pc::kbd::kCharEsc, kUp = pc::kbd::kScanUp, kDown = pc::kbd::kScanDown,
              kPageUp = pc::kbd::kScanPgUp, kPageDown = pc::kbd::kScanPgDn,
              kHome = pc::kbd::kScanHome, kEnd = pc::kbd::kScanEnd;
using console::kNoKey;
constexpr int kScreenHeight = 480;
constexpr int kPageStep = 6;  // lines a frame for PgUp and PgDn
constexpr int kAhead = 6;     // lines drawn beyond the screen: the longest step
constexpr std::uint8_t kRetrace = 0x08;

// The viewer's state: the music flag, the picture, the mode's numbers from
// its VBE information, and which picture lines video memory holds.
struct State {
  bool MusicOn = false;
  Picture picture;
  std::uint32_t Pitch = 0;
  std::uint32_t MemoryBytes = 0;
  std::uint16_t WindowGranularity = 64;
  std::uint32_t WindowFunction = 0;
  unsigned CurrentBank = ~0u;
  int Top = 0, MaxTop = 0;
  int Left = 0, Above = 0;      // where the picture's first pixel lies on the screen
  int Drawn = 0, DrawnEnd = 0;  // lines [Drawn, DrawnEnd) are in memory
  console::ScrollKeys keys;
};
State S;

void PollMusic() {
  if (S.MusicOn) sound::HscPoll();
}

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// --- the screen ----------------------------------------------------------------

bool SetUpScreen() {
  if (pc::vesa::SetMode(pc::video::kModeVesa112) != 0x004F) return false;
  std::uint8_t info[pc::vesa::kModeInfoBytes] = {};
  std::uint8_t card[pc::vesa::kInfoBlockBytes] = {};
  if (pc::vesa::ModeInfo(pc::video::kModeVesa112, info) != 0x004F ||
      pc::vesa::ControllerInfo(card) != 0x004F)
    return false;
  S.Pitch = Word(info + 0x10);
  S.WindowGranularity = Word(info + 0x04) ? Word(info + 0x04) : 64;
  S.WindowFunction = Word(info + 0x0C) | (std::uint32_t{Word(info + 0x0E)} << 16);
  S.MemoryBytes = std::uint32_t{Word(card + 0x12)} << 16;
  S.CurrentBank = ~0u;
  return S.Pitch >= kScreenWidth * 4 && info[0x19] == 32 &&
         S.MemoryBytes >= S.Pitch * 2 * kScreenHeight;
}

void SetBank(unsigned bank) {
  const auto position = static_cast<std::uint16_t>(std::uint32_t{bank} * 64 / S.WindowGranularity);
  pc::vesa::CallWindowFunction(S.WindowFunction, 0, position);
  S.CurrentBank = bank;
}

// Screen line `line` (of the ring video memory is) as a whole: the
// picture's row, black around it, so nothing of an older line stays.
void DrawLine(std::uint32_t line, const std::uint8_t* row, int width) {
  static std::vector<std::uint8_t> bytes;
  bytes.assign(S.Pitch, 0);
  if (row) std::copy_n(row, static_cast<std::size_t>(width) * 4, bytes.begin() + S.Left * 4);
  std::uint64_t at = std::uint64_t{line} * S.Pitch % S.MemoryBytes;
  for (std::size_t done = 0; done < bytes.size();) {
    const unsigned bank = static_cast<unsigned>(at >> 16);
    const std::size_t n = std::min<std::size_t>(bytes.size() - done, 65536 - (at & 0xFFFF));
    if (bank != S.CurrentBank) SetBank(bank);
    pc::video::CopyToA000(static_cast<std::uint32_t>(at & 0xFFFF), bytes.data() + done, n);
    done += n;
    at = (at + n) % S.MemoryBytes;
  }
}

const std::uint8_t* PictureRow(int y) {
  const Picture& p = S.picture;
  if (y < 0 || y >= p.height) return nullptr;
  return p.pixels.data() + static_cast<std::size_t>(y) * p.width * 4;
}

// Brings picture lines [from, to) into memory, keeping what is there when
// they join it; the ring holds a little less than memory / pitch lines.
void BringLines(int from, int to) {
  const int capacity = static_cast<int>(S.MemoryBytes / S.Pitch) - 1;
  if (to < S.Drawn || from > S.DrawnEnd) S.Drawn = S.DrawnEnd = from;
  const int width = S.picture.width;
  for (int y = S.Drawn - 1; y >= from; --y)
    DrawLine(static_cast<std::uint32_t>(y), PictureRow(y), width);
  if (from < S.Drawn) {
    S.Drawn = from;
    S.DrawnEnd = std::min(S.DrawnEnd, S.Drawn + capacity);
  }
  for (int y = S.DrawnEnd; y < to; ++y)
    DrawLine(static_cast<std::uint32_t>(y), PictureRow(y), width);
  if (to > S.DrawnEnd) {
    S.DrawnEnd = to;
    S.Drawn = std::max(S.Drawn, S.DrawnEnd - capacity);
  }
}

// The whole first screen: a picture that fits, centred; a taller one from
// its top.
void DrawFirstScreen() {
  const Picture& p = S.picture;
  S.Left = (kScreenWidth - p.width) / 2;
  S.Above = p.height < kScreenHeight ? (kScreenHeight - p.height) / 2 : 0;
  S.Top = 0;
  S.MaxTop = std::max(0, p.height - kScreenHeight);
  S.Drawn = S.DrawnEnd = 0;
  if (S.MaxTop == 0) {
    for (int y = 0; y < p.height; ++y) {
      DrawLine(static_cast<std::uint32_t>(S.Above + y), PictureRow(y), p.width);
      PollMusic();
    }
    return;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    BringLines(y, y + 1);
    PollMusic();
  }
}

// Line `top` of the picture to the top of the screen at the next frame.
// Right after the retrace the lines of the next step either way go into
// memory, outside the shown window, so the next step has nothing to draw
// before its retrace. (After a jump, the window's lines come first.)
void ShowTop(int top) {
  S.Top = std::clamp(top, 0, S.MaxTop);
  BringLines(S.Top, S.Top + kScreenHeight);
  pc::vesa::SetDisplayStart(0, static_cast<std::uint16_t>(S.Top));
  while ((pc::In(pc::video::kInputStatus) & kRetrace) == 0) {
  }
  while ((pc::In(pc::video::kInputStatus) & kRetrace) != 0) {
  }
  BringLines(std::max(0, S.Top - kAhead),
             std::min(S.picture.height, S.Top + kScreenHeight + kAhead));
  PollMusic();
}

// --- the keys ---------------------------------------------------------------------

void StepBy(int delta) { ShowTop(S.Top + delta); }

// 16 lines in four frames; keys pressed meanwhile are dropped.
void MoveLines(int dir) { console::StepFourTimes(S.keys, dir, StepBy); }

// A screen at kPageStep lines a frame, until an edge or another key.
void MovePage(int dir) {
  const int target = std::clamp(S.Top + kScreenHeight * dir, 0, S.MaxTop);
  while (!console::KeyPressed() && S.Top != target)
    ShowTop(dir < 0 ? std::max(target, S.Top - kPageStep) : std::min(target, S.Top + kPageStep));
  S.keys.pending = kNoKey;
}

// Glides until another key; each further press of `key` cycles 3, 5, 1.
void Glide(int key, int dir) { console::Glide(S.keys, key, dir, StepBy); }

void KeyLoop() {
  S.keys.pending = kNoKey;
  for (;;) {
    if (console::KeyPressed()) S.keys.ReadPending();
    if (S.keys.pending == kEsc) return;
    if (S.MaxTop > 0) {
      if (S.keys.pending == kUp) MoveLines(-1);
      if (S.keys.pending == kDown) MoveLines(1);
      if (S.keys.pending == kPageUp) MovePage(-1);
      if (S.keys.pending == kPageDown) MovePage(1);
      if (S.keys.pending == kHome) Glide(kHome, -1);
      if (S.keys.pending == kEnd) Glide(kEnd, 1);
    }
    if (!console::KeyPressed()) PollMusic();
  }
}

// --- the file ----------------------------------------------------------------------

// The file's bytes, up to kPictureFileLimit; I/O failures end the program.
std::vector<std::uint8_t> ReadFile(const std::string& name) {
  const int handle = pc::dos::Check(pc::dos::Open(name));
  const std::uint32_t size = std::min(pc::dos::Check(pc::dos::Size(handle)), kPictureFileLimit);
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t got = 0;
  while (got < size) {
    const std::uint32_t n = pc::dos::Check(pc::dos::Read(handle, bytes.data() + got, size - got));
    if (n == 0) break;
    got += n;
    PollMusic();
  }
  bytes.resize(got);
  pc::dos::Check(pc::dos::Close(handle));
  return bytes;
}

PictureResult Load(const std::string& name) {
  const std::vector<std::uint8_t> bytes = ReadFile(name);
  PollMusic();
  const PictureResult result = DecodePicture(bytes, S.picture);
  PollMusic();
  return result;
}

// The pitch tells success (200 Hz) from failure (1100 Hz), as for a GIF.
void Click(bool ok) {
  console::Sound(ok ? 200 : 1100);
  console::Delay(0);
  console::NoSound();
  PollMusic();
}

}  // namespace

void ViewPictureFile(const std::string& name) {
  PollMusic();
  const PictureResult result = Load(name);
  if (!SetUpScreen()) {
    console::WriteLn("vesa error ");
    pc::Exit(1);
  }
  DrawFirstScreen();
  Click(result == PictureResult::kComplete);
  KeyLoop();
  PollMusic();
  console::ClrScr();
  console::TextMode(3);
  PollMusic();
  pc::video::SetCursorShape(0x14, 0x00);
  PollMusic();
}

bool LoadPictureFile(const std::string& name) {
  const PictureResult result = Load(name);
  return result == PictureResult::kComplete || result == PictureResult::kPartial;
}

const Picture& LoadedPicture() { return S.picture; }

void SetPictureMusicOn(bool on) { S.MusicOn = on; }
void ResetPictureView() { S = State{}; }

}  // namespace gif
