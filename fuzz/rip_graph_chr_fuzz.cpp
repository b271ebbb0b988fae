// Any bytes as a stroked-font image: the reader accepts or refuses it, and
// a font it accepts can be registered and drawn with at every size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pc/program.h"
#include "rip/chr.h"
#include "rip/graph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = false;
  if (!started) {
    pc::ResetMachine();
    graph::RegisterBGIdriver(graph::EgaVgaDriver());
    int driver = graph::VGA, mode = graph::VGAMed;
    graph::InitGraph(driver, mode, "");
    started = true;
  }
  const std::span<const std::uint8_t> image(data, size);
  const auto font = chr::Parse(image);
  const int number = graph::RegisterBGIfont(image);
  if (font.has_value() != (number >= 0 || number == graph::grInvalidFontNum)) __builtin_trap();
  if (number < 1) return 0;
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  for (int s = 0; s <= 11; s += 3)
    for (int dir = 0; dir <= 1; ++dir) {
      graph::SetTextStyle(number, dir, s);
      graph::OutTextXY(320 - s * 20, 175, all);
      graph::TextHeight(all);
    }
  graph::SetTextStyle(0, 0, 1);
  graph::GraphResult();
  return 0;
}
