#include "textview/art_screen.h"

#include <algorithm>

#include "pc/ports.h"
#include "pc/video/video.h"
#include "textview/feed_byte.h"
#include "textview/layout.h"
#include "textview/virtual_screen.h"

namespace textview {
namespace {

constexpr int kScreenScanLines = 400;
constexpr std::uint8_t kMaxScanLine = 0x09, kCharacterMapSelect = 0x03;
// Map A (attribute bit 3 set) on font block 1, map B on block 0.
constexpr std::uint8_t kSecondMapOnBlock1 = 0x04;

ShownArt last;

// Fonts of more than 32 rows do not fit a VGA's glyphs; they are not used.
bool HasOwnFont(const TextArt& art) {
  return !art.font.empty() && art.font_height >= 1 && art.font_height <= 32;
}

void WriteIndexed(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  pc::OutW(port, static_cast<std::uint16_t>(index | value << 8));
}

std::uint8_t ReadIndexed(std::uint16_t port, std::uint8_t index) {
  pc::Out(port, index);
  return pc::In(static_cast<std::uint16_t>(port + 1));
}

// The video BIOS's user-font load into plane 2, and the character height.
void LoadOwnFont(const TextArt& art) {
  const int rows = art.font_height;
  if (!HasOwnFont(art)) return;
  pc::video::LoadFont(0, 0, 256, rows, art.font.data());
  if (art.font512) {
    pc::video::LoadFont(1, 0, 256, rows, art.font.data() + 256 * art.font_height);
    WriteIndexed(pc::video::kSequencerIndex, kCharacterMapSelect, kSecondMapOnBlock1);
  }
  const int cell = CellHeightFor(rows);
  const std::uint8_t old = ReadIndexed(pc::video::kCrtcIndex, kMaxScanLine);
  WriteIndexed(pc::video::kCrtcIndex, kMaxScanLine,
               static_cast<std::uint8_t>((old & 0xE0) | (cell - 1)));
}

// Colours 0-15 are the DAC entries the attribute palette names.
void LoadOwnPalette(const TextArt& art) {
  if (!art.has_palette) return;
  const auto& entries = pc::video::AttributePalette();
  for (int i = 0; i < 16; ++i) pc::video::LoadDacBlock(entries[i], 1, &art.palette[i * 3]);
}

}  // namespace

int CellHeightFor(int font_height) {
  int cell = std::clamp(font_height, 1, 32);
  while ((kScreenScanLines + cell - 1) / cell + 2 > RingLines()) ++cell;
  return cell;
}

ArtScreen ShowArt(const TextArt& art) {
  ArtScreen shown;
  TextLayout layout;
  layout.width = art.width;
  layout.eight_dots = art.eight_dots;
  layout.ice = art.ice;
  UseLayout(layout);
  LoadOwnFont(art);
  if (HasOwnFont(art)) shown.scan_lines = CellHeightFor(art.font_height);
  LoadOwnPalette(art);
  const int lines = std::min(art.lines, kLastLine - 1);
  const int columns = std::min(art.width, Columns());
  for (int l = 0; l < lines; ++l)
    for (int c = 0; c < columns; ++c) PutCell(c + 1, l + 1, art.Char(c, l), art.Attr(c, l));
  shown.cut = art.cut;
  shown.lines = art.cut ? kLastLine : lines;
  SetLineCount(static_cast<std::uint16_t>(shown.lines));
  if (art.width_cut) AppendNoticeLine(kWidthCutNotice);
  last = {art.width, art.whole_height};
  return shown;
}

const ShownArt& LastArt() { return last; }
void ForgetArt() { last = ShownArt{}; }

}  // namespace textview
