#include "textview/text_viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/scroll_keys.h"
#include "pc/dos/dos.h"
#include "pc/dos/reader.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/video/video.h"
#include "sound/hsc.h"
#include "textview/art.h"
#include "textview/art_screen.h"
#include "textview/feed_byte.h"
#include "textview/layout.h"

namespace textview {
namespace {

// Key values: characters, or the scan code of an extended key.
constexpr int kEsc = pc::kbd::kCharEsc, kUp = pc::kbd::kScanUp, kDown = pc::kbd::kScanDown,
              kPageUp = pc::kbd::kScanPgUp, kPageDown = pc::kbd::kScanPgDn,
              kHome = pc::kbd::kScanHome, kEnd = pc::kbd::kScanEnd, kLeft = pc::kbd::kScanLeft,
              kRight = pc::kbd::kScanRight;
using console::kNoKey;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr int kScreenScanLines = 400;
// The most of a file in another format read into memory: more than any
// picture of kLastLine lines at the widest holds.
constexpr std::uint32_t kArtFileLimit = 8u << 20;

using pc::video::kCrtcIndex, pc::video::kInputStatus;
constexpr std::uint8_t kStartHigh = 0x0C, kStartLow = 0x0D, kPresetRowScan = 0x08;
constexpr std::uint8_t kRetrace = 0x08;
// Attribute controller index 13h with the palette kept on (bit 5).
constexpr std::uint8_t kPelPanning = 0x33;

// Shown as the last line of a file cut at kLastLine - 1 lines.
constexpr char kCutNotice[] = "--- file continues: cut at 4000 lines ---";
constexpr std::uint8_t kNoticeAttr = 0x07;

ViewerState state;

void PollMusic() {
  if (state.MusicOn) sound::HscPoll();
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

// A shift of 0 to dots - 1 pixels; with 9-dot characters 8 is none, 0-7 one to eight.
void SetPelPanning(int shift, int dots) {
  const int value = dots == 9 ? (shift == 0 ? 8 : shift - 1) : shift;
  pc::In(kInputStatus);  // the attribute controller's flip-flop to its index
  pc::Out(pc::video::kAttributePort, kPelPanning);
  pc::Out(pc::video::kAttributePort, static_cast<std::uint8_t>(value));
}

// Scan line p of VirtualScreen to the top of the screen: the start address
// before the retrace, the row scan inside it, so both show in one frame.
// Right after the retrace the lines one step further up or down go into the
// ring, while the display is busy with the window; their slots lie outside it.
// (The window's own lines are then already there, unless p jumped.)
// A line wider than the screen is shown from column PanPos / dots + 1 on,
// moved left by the rest in pixels with the attribute controller's panning.
void ShowScrollPos(std::uint16_t p) {
  const int h = state.ScanLinesPerLine, rows = (kScreenScanLines + h - 1) / h;
  const int top = p / h + 1;
  BringIntoRing(top, std::min<int>(top + rows, LineCount()));
  const int dots = Layout().eight_dots ? 8 : 9;
  const unsigned start = (RingCell(top) + static_cast<unsigned>(state.PanPos / dots)) % kRingCells;
  WriteCrtc(kStartHigh, static_cast<std::uint8_t>(start / 256));
  WriteCrtc(kStartLow, static_cast<std::uint8_t>(start % 256));
  while ((pc::In(kInputStatus) & kRetrace) == 0) {
  }
  WriteCrtc(kPresetRowScan, static_cast<std::uint8_t>(p % h));
  if (state.MaxPan > 0) SetPelPanning(state.PanPos % dots, dots);
  while ((pc::In(kInputStatus) & kRetrace) != 0) {
  }
  BringIntoRing(top - 1, std::min<int>(top + rows + 1, LineCount()));
  PollMusic();
}

void StepTo(long pos) {
  if (pos <= 0) pos = 0;
  if (pos >= state.MaxScroll) pos = state.MaxScroll;
  state.ScrollPos = pos;
  ShowScrollPos(static_cast<std::uint16_t>(state.ScrollPos));
}

// --- the movement keys ----------------------------------------------------------

void StepBy(int delta) { StepTo(state.ScrollPos + delta); }

// One text line in four frames; a key pressed meanwhile is thrown away.
void MoveLine(int dir) { console::StepFourTimes(state.keys, dir, StepBy); }

// 3 scan lines a frame until 400 are passed, an edge is hit or a key comes;
// at an edge it steps in place. The stopping key stays queued.
void MovePage(int dir) {
  const long target = state.ScrollPos + 400 * dir;
  while (!console::KeyPressed()) {
    if (dir < 0 ? state.ScrollPos <= target : state.ScrollPos >= target) break;
    StepTo(state.ScrollPos + 3 * dir);
  }
  state.keys.pending = kNoKey;
}

// Glides until another key; each further press of `key` cycles 3, 5, 1.
void Glide(int key, int dir) { console::Glide(state.keys, key, dir, StepBy); }

// One column (8 or 9 pixels) a pixel a frame; a further press of `key`
// meanwhile glides on to the edge, a pixel a frame, until another key
// (which stays queued) or the edge.
void Pan(int key, int dir) {
  const int dots = Layout().eight_dots ? 8 : 9;
  int target = state.PanPos + dots * dir;
  state.keys.pending = kNoKey;
  for (;;) {
    if (console::KeyPressed()) {
      state.keys.ReadPending();
      if (state.keys.pending != key) return;
      state.keys.pending = kNoKey;
      target = dir < 0 ? 0 : state.MaxPan;
    }
    const int next = std::clamp(state.PanPos + dir, 0, state.MaxPan);
    if (next == state.PanPos || (dir < 0 ? state.PanPos <= target : state.PanPos >= target)) return;
    state.PanPos = next;
    ShowScrollPos(static_cast<std::uint16_t>(state.ScrollPos));
  }
}

void WaitForEsc() {
  do {
    PollMusic();
    if (console::KeyPressed()) state.keys.ReadPending();
  } while (state.keys.pending != kEsc);
}

void ScrollLoop() {
  state.ScrollPos = 0;
  ShowScrollPos(0);
  for (;;) {
    if (state.keys.pending == kEsc) return;
    if (console::KeyPressed()) state.keys.ReadPending();
    if (state.keys.pending == kUp) MoveLine(-1);
    if (state.keys.pending == kDown) MoveLine(1);
    if (state.keys.pending == kPageUp) MovePage(-1);
    if (state.keys.pending == kPageDown) MovePage(1);
    if (state.keys.pending == kHome) Glide(kHome, -1);
    if (state.keys.pending == kEnd) Glide(kEnd, 1);
    if (state.keys.pending == kLeft && state.MaxPan > 0) Pan(kLeft, -1);
    if (state.keys.pending == kRight && state.MaxPan > 0) Pan(kRight, 1);
    if (!console::KeyPressed()) PollMusic();
  }
}

// --- loading ------------------------------------------------------------------

// A text file read through a small buffer; I/O failures end the program.
class TextFile {
 public:
  explicit TextFile(const std::string& name) : handle_(pc::dos::Check(pc::dos::Open(name))) {
    reader_.Attach(handle_);
  }
  // The first bytes (for a format's signature) and the SAUCE record.
  // Leaves the file at its start.
  Sauce ReadHead(std::uint8_t* head, std::uint32_t& got) {
    const std::uint32_t size = pc::dos::Check(pc::dos::Size(handle_));
    got = pc::dos::Check(pc::dos::Read(handle_, head, kHeadBytes));
    Sauce sauce;
    if (size >= kSauceBytes) {
      std::uint8_t record[kSauceBytes];
      pc::dos::Check(pc::dos::Seek(handle_, size - kSauceBytes));
      if (pc::dos::Check(pc::dos::Read(handle_, record, sizeof record)) == kSauceBytes)
        sauce = ReadSauce(record);
    }
    pc::dos::Check(pc::dos::Seek(handle_, 0));
    return sauce;
  }
  // The whole file, up to kArtFileLimit bytes.
  std::vector<std::uint8_t> ReadAll() {
    const std::uint32_t size = std::min(pc::dos::Check(pc::dos::Size(handle_)), kArtFileLimit);
    std::vector<std::uint8_t> bytes(size);
    const std::uint32_t got = pc::dos::Check(pc::dos::Read(handle_, bytes.data(), size));
    bytes.resize(got);
    return bytes;
  }
  static constexpr std::uint32_t kHeadBytes = 16;
  ~TextFile() {
    if (handle_ >= 0) static_cast<void>(pc::dos::Close(handle_));
  }
  // Ctrl-Z counts as the end, as for any DOS text file.
  bool AtEnd() {
    if (reader_.Fill()) return reader_.Peek() == kCtrlZ;
    pc::dos::Check(reader_.error());
    return true;
  }
  std::uint8_t Next() { return reader_.NextByte(); }
  void Close() {
    const pc::dos::Error error = pc::dos::Close(handle_);
    handle_ = -1;
    pc::dos::Check(error);
  }

 private:
  static constexpr std::uint32_t kSauceBytes = 128;
  int handle_;
  pc::dos::BufferedReader reader_{128};
};

// The last line says so, in plain grey on black.
void ShowCutNotice() {
  int column = 1;
  for (const char* c = kCutNotice; *c; ++c) PutCell(column++, kLastLine, *c, kNoticeAttr);
}

void RunTextViewer(const std::string& name) {
  state.ScrollPos = 0;  // the display start while the file loads
  state.keys = console::ScrollKeys{};
  LoadTextFile(name);
  ViewLaidOutScreen(LineCount());
}

// A file in one of the other formats: read whole, shown through its loader.
void LoadArtFile(TextFile& file, ArtKind kind, const Sauce& sauce) {
  const std::vector<std::uint8_t> bytes = file.ReadAll();
  PollMusic();
  const ArtScreen shown = ShowArt(LoadArt(kind, ArtData(bytes, sauce), sauce));
  state.ScanLinesPerLine = shown.scan_lines;
  if (shown.cut) ShowCutNotice();
  PollMusic();
}

}  // namespace

void LoadTextFile(const std::string& name) {
  TextFile file(name);
  state.ScanLinesPerLine = 16;
  ForgetArt();
  std::uint8_t head[TextFile::kHeadBytes];
  std::uint32_t got = 0;
  const Sauce sauce = file.ReadHead(head, got);
  if (const ArtKind kind = KindOfArt({head, got}, sauce, name); kind != ArtKind::kAnsi) {
    LoadArtFile(file, kind, sauce);
    file.Close();
    return;
  }
  UseLayout(LayoutFor(sauce, name));
  while (!file.AtEnd() && LineCount() < kLastLine) {
    FeedByte(file.Next());
    PollMusic();
  }
  if (!file.AtEnd()) ShowCutNotice();
  file.Close();
  if (Layout().width > kMaxColumns) AppendNoticeLine(kWidthCutNotice);
}

void ViewLaidOutScreen(int lines) {
  const int dots = Layout().eight_dots ? 8 : 9;
  state.PanPos = 0;
  state.MaxPan = std::max(Columns() - kColumns, 0) * dots;
  const long height = static_cast<long>(lines) * state.ScanLinesPerLine;
  if (height < kScreenScanLines && state.MaxPan == 0) {
    WaitForEsc();
    return;
  }
  state.MaxScroll = static_cast<std::uint16_t>(std::max(height - kScreenScanLines, 0L));
  ScrollLoop();
}

void SetMusicOn(bool on) { state.MusicOn = on; }

void ResetViewer() { state = ViewerState{}; }

const ViewerState& Viewer() { return state; }

void StartTextScreen() {
  PollMusic();  // VirtualScreen is the text memory itself
  StartFile();
  ResetLayout();
  PollMusic();
  PlaceCursor(1, 1);
  EndSequence();
  PollMusic();
  console::TextMode(3);
  PollMusic();
  console::TextColor(7);
  SetCursor(false);
}

void ViewTextFile(const std::string& name) {
  PollMusic();
  StartTextScreen();
  PollMusic();
  RunTextViewer(name);
  SetIceColours(false);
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
