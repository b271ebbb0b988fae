#include "textview/layout.h"

#include <algorithm>
#include <cctype>

#include "pc/ports.h"
#include "pc/video/vga.h"
#include "textview/feed_byte.h"
#include "textview/virtual_screen.h"

namespace textview {
namespace {

// SAUCE data and file types whose TInfo1 and TFlags describe text.
constexpr std::uint8_t kCharacter = 1, kAnsiMation = 2, kBinaryText = 5;
constexpr int kSpacing8 = 1;  // TFlags bits 1-2

constexpr std::uint8_t kSequencerClocking = 0x01, kEightDots = 0x01;
constexpr std::uint8_t kDotClockMask = 0x0C;  // 0: 25 MHz
constexpr std::uint8_t kCrtcOffset = 0x13;

TextLayout current;

bool EndsWithIce(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && std::toupper(static_cast<unsigned char>(ext[1])) == 'I' &&
         std::toupper(static_cast<unsigned char>(ext[2])) == 'C' &&
         std::toupper(static_cast<unsigned char>(ext[3])) == 'E';
}

void SetEightDotCharacters() {
  pc::Out(pc::video::kSequencerIndex, kSequencerClocking);
  const std::uint8_t clocking = pc::In(pc::video::kSequencerData);
  pc::Out(pc::video::kSequencerData, static_cast<std::uint8_t>(clocking | kEightDots));
  const std::uint8_t misc = pc::In(pc::video::kMiscOutputRead);
  pc::Out(pc::video::kMiscOutputWrite, static_cast<std::uint8_t>(misc & ~kDotClockMask));
}

}  // namespace

TextLayout LayoutFor(const Sauce& sauce, std::string_view name) {
  TextLayout layout;
  layout.ice = EndsWithIce(name);
  if (!sauce.present) return layout;
  const bool text = (sauce.data_type == kCharacter && sauce.file_type <= kAnsiMation) ||
                    sauce.data_type == kBinaryText;
  if (!text) return layout;
  layout.ice = layout.ice || sauce.IceColours();
  layout.eight_dots = sauce.LetterSpacing() == kSpacing8;
  if (sauce.data_type == kCharacter && sauce.tinfo1 > kColumns) layout.width = sauce.tinfo1;
  return layout;
}

void UseLayout(const TextLayout& layout) {
  current = layout;
  current.width = std::max(layout.width, kColumns);
  SetColumns(current.width);
  SetLineWidth(current.width);
  if (current.ice) SetIceColours(true);
  if (current.eight_dots) SetEightDotCharacters();
  if (Columns() > kColumns)
    pc::OutW(pc::video::kCrtcIndex,
             static_cast<std::uint16_t>(kCrtcOffset | (RingStride() / 2) << 8));
}

const TextLayout& Layout() { return current; }
void ResetLayout() { current = TextLayout{}; }

}  // namespace textview
