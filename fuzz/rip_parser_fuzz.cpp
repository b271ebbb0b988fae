// Any bytes as a scene, through the framing and the command recognition
// only: every command text stays within its limit and parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rip/rip_parser.h"

namespace {

void Check(std::string_view command) {
  if (command.empty() || command.size() > rip::kCommandMax) std::abort();
  const rip::RipCommand c = rip::ParseRipCommand(command);
  if (c.text.size() > command.size()) std::abort();
  if (c.op == rip::RipOp::Polygon || c.op == rip::RipOp::FillPolygon ||
      c.op == rip::RipOp::Polyline) {
    // Every point counted as present lies wholly inside the text.
    const int present = rip::RipPointsPresent(command);
    if (present > 0 && 4 * static_cast<std::size_t>(present) + 3 > command.size()) std::abort();
    for (int i = 1; i <= present + 1; ++i) rip::RipPolygonPoint(command, i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rip::ResetRipReader();
  for (std::size_t i = 0; i < size && data[i] != 26; ++i) {
    std::uint8_t text = 0;
    if (rip::FeedRipChar(data[i], text) == rip::RipStep::Command) Check(rip::ReadyCommand());
    if (rip::CommandText().size() > rip::kCommandMax) std::abort();
  }
  if (!rip::CommandText().empty()) Check(rip::CommandText());
  rip::DecodeMegaNum(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
