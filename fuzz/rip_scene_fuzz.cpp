// Any bytes as a scene, framed and carried out on the real graphics surface:
// no crash, no hang, memory bounded by the clipboard, and nothing written
// beyond the visible part of the four planes.
//
// The machine, the driver and the fonts are set up once per process; each
// input starts from the surface's defaults on a cleared screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/plane_guard.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"
#include "rip/rip_commands.h"
#include "rip/rip_view.h"

namespace {

bool StartSurface() {
  pc::ResetMachine();
  graph::RegisterBuiltIns();
  graph::UseStandInFonts(true);
  int driver = graph::VGA, mode = graph::VGAMed;
  graph::InitGraph(driver, mode, "");
  fuzz::GuardPlanes();
  return true;
}

void NewScene() {
  graph::GraphDefaults();
  graph::GraphResult();
  graph::ClearDevice();
  pc::video::SetCursorPos(0, 0);
  rip::EmptyClipboard();
}

void CheckSurface() {
  fuzz::CheckPlanes();
  if (rip::Clipboard().size() > 65535) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = StartSurface();
  (void)started;
  NewScene();
  rip::DrawRipScene({data, size});
  CheckSurface();
  return 0;
}
