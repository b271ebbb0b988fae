// Any bytes as a scene, framed and carried out on the real graphics surface:
// no crash, no hang, memory bounded by the clipboard, and nothing written
// beyond the visible part of the four planes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/plane_guard.h"
#include "pc/host.h"
#include "pc/video.h"
#include "rip/graph.h"
#include "rip/rip_commands.h"
#include "rip/rip_parser.h"

namespace {

void StartSurface() {
  pc::ResetMachine();
  graph::RegisterBGIdriver(graph::EgaVgaDriver());
  for (auto font : {graph::GothicFontImage(), graph::SansSerifFontImage(), graph::SmallFontImage(),
                    graph::TriplexFontImage()})
    graph::RegisterBGIfont(font);
  int driver = graph::VGA, mode = graph::VGAMed;
  graph::InitGraph(driver, mode, "");
  fuzz::GuardPlanes();
}

void CheckSurface() {
  fuzz::CheckPlanes();
  if (rip::Clipboard().size() > 65535) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartSurface();
  rip::EmptyClipboard();
  rip::ResetRipReader();
  for (std::size_t i = 0; i < size && data[i] != 26; ++i) {
    std::uint8_t text = 0;
    switch (rip::FeedRipChar(data[i], text)) {
      case rip::RipStep::None:
        break;
      // The bell only costs time; a space keeps runs fast.
      case rip::RipStep::Text:
        pc::video::Teletype(text == 7 ? 32 : text, 15);
        break;
      case rip::RipStep::Command:
        rip::ExecuteRipCommand(rip::ReadyCommand());
        break;
    }
  }
  if (!rip::CommandText().empty()) rip::ExecuteRipCommand(rip::CommandText());
  CheckSurface();
  graph::CloseGraph();
  return 0;
}
