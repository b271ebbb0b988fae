#include "textview/text_viewer.h"

#include <cstdint>

#include "pc/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/video.h"
#include "shell/console.h"
#include "sound/hsc.h"
#include "textview/feed_byte.h"

namespace textview {
namespace {

bool MusicOn = false;

// Key values: characters, or the scan code of an extended key.
constexpr int kEsc = pc::kbd::kCharEsc, kUp = pc::kbd::kScanUp, kDown = pc::kbd::kScanDown,
              kPageUp = pc::kbd::kScanPgUp, kPageDown = pc::kbd::kScanPgDn,
              kHome = pc::kbd::kScanHome, kEnd = pc::kbd::kScanEnd;
constexpr int kNoKey = 0;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr int kScanLinesPerLine = 16;

constexpr std::uint16_t kCrtcIndex = 0x3D4, kInputStatus = 0x3DA;
constexpr std::uint8_t kStartHigh = 0x0C, kStartLow = 0x0D, kPresetRowScan = 0x08;
constexpr std::uint8_t kRetrace = 0x08;

// One viewing.
long ScrollPos = 0;
long MaxScroll = 0;
int GlideSpeed = 3;
int PendingKey = kNoKey;

void PollMusic() {
  if (MusicOn) sound::HscPoll();
}

void SetCursor(bool on) {
  if (on) {
    pc::video::SetCursorShape(0x06, 0x07);
  } else {
    pc::video::SetCursorShape(0x14, 0x00);
  }
}

void WriteCrtc(std::uint8_t reg, std::uint8_t value) {
  pc::OutW(kCrtcIndex, static_cast<std::uint16_t>(reg | (value << 8)));
}

// Scan line p of VirtualScreen to the top of the screen: the start address
// before the retrace, the row scan inside it, so both show in one frame.
void ShowScrollPos(std::uint16_t p) {
  const unsigned start = (p / kScanLinesPerLine) * kColumns;
  WriteCrtc(kStartHigh, static_cast<std::uint8_t>(start / 256));
  WriteCrtc(kStartLow, static_cast<std::uint8_t>(start % 256));
  while ((pc::In(kInputStatus) & kRetrace) == 0) {
  }
  WriteCrtc(kPresetRowScan, static_cast<std::uint8_t>(p % kScanLinesPerLine));
  while ((pc::In(kInputStatus) & kRetrace) != 0) {
  }
  PollMusic();
}

int ReadKeyCode() { return static_cast<unsigned char>(console::ReadKey()); }

// A waiting key into PendingKey; an extended key's scan code replaces its 0.
void ReadPendingKey() {
  PendingKey = ReadKeyCode();
  if (PendingKey == 0) PendingKey = ReadKeyCode();
}

void StepTo(long pos) {
  if (pos <= 0) pos = 0;
  if (pos >= MaxScroll) pos = MaxScroll;
  ScrollPos = pos;
  ShowScrollPos(static_cast<std::uint16_t>(ScrollPos));
}

// --- the movement keys ----------------------------------------------------------

// One text line in four frames; a key pressed meanwhile is thrown away.
void MoveLine(int dir) {
  for (int i = 0; i < 4; ++i) {
    const long pos = ScrollPos + 4 * dir;
    if (console::KeyPressed()) ReadKeyCode();
    StepTo(pos);
  }
  PendingKey = kNoKey;
}

// 3 scan lines a frame until 400 are passed, an edge is hit or a key comes;
// at an edge it steps in place. The stopping key stays queued.
void MovePage(int dir) {
  const long target = ScrollPos + 400 * dir;
  while (!console::KeyPressed()) {
    if (dir < 0 ? ScrollPos <= target : ScrollPos >= target) break;
    StepTo(ScrollPos + 3 * dir);
  }
  PendingKey = kNoKey;
}

// Glides until another key; each further press of `key` cycles 3, 5, 1.
void Glide(int key, int dir) {
  while (PendingKey == key || PendingKey == kNoKey) {
    PendingKey = kNoKey;
    if (console::KeyPressed()) ReadPendingKey();
    if (PendingKey == key) {
      GlideSpeed += 2;
      if (GlideSpeed >= 6) GlideSpeed = 1;
    }
    StepTo(ScrollPos + GlideSpeed * dir);
  }
}

void WaitForEsc() {
  do {
    PollMusic();
    if (console::KeyPressed()) ReadPendingKey();
  } while (PendingKey != kEsc);
}

void ScrollLoop() {
  ScrollPos = 0;
  ShowScrollPos(0);
  for (;;) {
    if (PendingKey == kEsc) return;
    if (console::KeyPressed()) ReadPendingKey();
    if (PendingKey == kUp) MoveLine(-1);
    if (PendingKey == kDown) MoveLine(1);
    if (PendingKey == kPageUp) MovePage(-1);
    if (PendingKey == kPageDown) MovePage(1);
    if (PendingKey == kHome) Glide(kHome, -1);
    if (PendingKey == kEnd) Glide(kEnd, 1);
    if (!console::KeyPressed()) PollMusic();
  }
}

// --- loading ------------------------------------------------------------------

// A text file read through a small buffer; I/O failures end the program.
class TextFile {
 public:
  explicit TextFile(const std::string& name) : handle_(pc::dos::Check(pc::dos::Open(name))) {}
  ~TextFile() {
    if (handle_ >= 0) static_cast<void>(pc::dos::Close(handle_));
  }
  // Ctrl-Z counts as the end, as for any DOS text file.
  bool AtEnd() {
    if (pos_ == len_) Fill();
    return pos_ == len_ || buf_[pos_] == kCtrlZ;
  }
  std::uint8_t Next() { return buf_[pos_++]; }
  void Close() {
    const pc::dos::Error error = pc::dos::Close(handle_);
    handle_ = -1;
    pc::dos::Check(error);
  }

 private:
  void Fill() {
    len_ = pc::dos::Check(pc::dos::Read(handle_, buf_, sizeof buf_));
    pos_ = 0;
  }
  int handle_;
  std::uint8_t buf_[128];
  std::size_t pos_ = 0, len_ = 0;
};

void LoadFile(const std::string& name) {
  TextFile file(name);
  while (!file.AtEnd() && LineCount() < kLastLine) {
    FeedByte(file.Next());
    PollMusic();
  }
  file.Close();
}

void RunTextViewer(const std::string& name) {
  GlideSpeed = 3;
  PendingKey = kNoKey;
  LoadFile(name);
  if (LineCount() < kScreenLines) {
    WaitForEsc();
    return;
  }
  MaxScroll = static_cast<std::uint16_t>((LineCount() - kScreenLines) * kScanLinesPerLine);
  ScrollLoop();
}

}  // namespace

void SetMusicOn(bool on) { MusicOn = on; }

void ViewTextFile(const std::string& name) {
  PollMusic();
  PollMusic();  // VirtualScreen is the text memory itself
  StartFile();
  PollMusic();
  PlaceCursor(1, 1);
  EndSequence();
  PollMusic();
  console::TextMode(3);
  PollMusic();
  console::TextColor(7);
  SetCursor(false);
  PollMusic();
  RunTextViewer(name);
  pc::video::SetMode(3);
  PollMusic();
  console::ClrScr();
  PollMusic();
  console::TextMode(3);
  PollMusic();
  SetCursor(false);
  PollMusic();
}

}  // namespace textview
