// The intro's picture path over arbitrary bytes taken as its own file: the
// ELF image end, the search for the last appended picture, the header and
// palette checks and the RLE lines. Whatever the bytes, nothing is written
// past the screen and the fire's overhang, and every input ends.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "intro/intro.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video/video.h"

namespace {

constexpr std::uint32_t kGuardFrom = 64200;  // end of the fire's copy

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    pc::ResetMachine();
    return true;
  }();
  (void)started;
  pc::video::SetMode(pc::video::kModeMcga);
  std::uint8_t* vram = pc::video::Vram();
  std::memset(vram + kGuardFrom, 0xA5, 65536 - kGuardFrom);
  intro::StartFire();
  // A key waiting ends the fade after its first frame.
  pc::kbd::Clear();
  pc::kbd::Push({' ', 57});
  try {
    intro::LogoFile f = intro::OpenMemory(data, size);
    auto end = intro::ImageEnd(f);
    std::uint64_t start = intro::FindPicture(f, end ? *end : 0);
    if (start > f.size) start = f.size;
    intro::ShowLogo(f, static_cast<std::uint32_t>(start));
  } catch (const pc::ProgramEnded&) {
    // An I/O error ends the program: a defined result.
  }
  for (std::uint32_t i = kGuardFrom; i < 65536; ++i)
    if (vram[i] != 0xA5) __builtin_trap();
  return 0;
}
