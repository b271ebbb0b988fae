// Tests only: small art files made in place.
#pragma once
#include <string>

namespace textview::test_support {

// An 80x2 XBin with its own palette (colour 1 pure red) and font ('A' a
// solid top half), drawing "A" in colour 1.
inline std::string OwnFontXBin() {
  std::string f = std::string("XBIN\x1a") + '\x50' + '\0' + '\x02' + '\0' + '\x10' + '\x03';
  std::string palette(48, '\0');
  palette[3] = '\x3f';
  std::string font(4096, '\0');
  for (int r = 0; r < 8; ++r) font['A' * 16 + r] = '\xff';
  std::string cells;
  for (int i = 0; i < 160; ++i) cells += i == 0 ? std::string("A\x01") : std::string(" \x07");
  return f + palette + font + cells;
}

}  // namespace textview::test_support
