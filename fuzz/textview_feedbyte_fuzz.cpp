// Any bytes through the ANSI interpreter, read as the viewer reads a file:
// each Ctrl-Z starts the next file (saved positions carry over), and a file
// stops once LineCount reaches its last line. Every file takes the layout
// the input's last 128 bytes ask for when they are a SAUCE record (any
// width, so the cut at 255 columns is exercised). Between bytes the cursor stays
// on the grid, and nothing outside the text memory changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "pc/config.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "textview/feed_byte.h"
#include "textview/layout.h"

namespace {

constexpr std::size_t kGuard = 4096;
constexpr std::uint8_t kCanary = 0xA5;

void BeginFile(const textview::TextLayout& layout) {
  textview::StartFile();
  textview::PlaceCursor(1, 1);
  textview::EndSequence();
  textview::UseLayout(layout);
  // The viewer's mode set, without clearing 32 KB for every file.
  console::TextColor(7);
  console::TextBackground(0);
  std::memset(pc::video::Vram() + pc::video::kTextBytes, kCanary, kGuard);
}

bool CursorOnGrid() {
  const textview::AnsiState& s = textview::Interpreter();
  return s.CursorColumn >= 1 && s.CursorColumn <= s.LineWidth && s.CursorLine >= 1 &&
         s.CursorLine <= textview::kLastLine && s.ParamLength <= 255 &&
         s.ParamTaken <= s.ParamLength;
}

bool GuardIntact() {
  static std::uint8_t expected[kGuard];
  if (expected[0] != kCanary) std::memset(expected, kCanary, kGuard);
  return std::memcmp(pc::video::Vram() + pc::video::kTextBytes, expected, kGuard) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = false;
  if (!started) {
    // Bells advance the clock; no FM chip to render meanwhile.
    pc::config().adlib = false;
    pc::config().soundblaster = false;
    pc::ResetMachine();
    console::Init();
    console::TextMode(3);
    started = true;
  }
  textview::ResetInterpreter();
  const textview::Sauce sauce =
      size >= textview::kSauceBytes
          ? textview::ReadSauce({data + size - textview::kSauceBytes, textview::kSauceBytes})
          : textview::Sauce{};
  const textview::TextLayout layout = textview::LayoutFor(sauce, "");
  BeginFile(layout);
  bool stopped = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1A) {
      if (!GuardIntact()) std::abort();
      BeginFile(layout);
      stopped = false;
      continue;
    }
    if (stopped) continue;
    textview::FeedByte(data[i]);
    if (!CursorOnGrid()) std::abort();
    stopped = textview::LineCount() >= textview::kLastLine;
  }
  if (!GuardIntact()) std::abort();
  return 0;
}
