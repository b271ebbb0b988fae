// The list's file readers (SAUCE record, GIF header, MOD song name) on any
// bytes: the input becomes one file of each kind in a scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/config.h"
#include "pc/dos.h"
#include "shell/file_list.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qb_info_fuzz_" + std::to_string(getpid()));
    fs::create_directories(d);
    auto& cfg = pc::config();
    cfg.drives[2] = d;
    cfg.host_cwd = d;
    return d;
  }();
  for (const char* name : {"ART.ANS", "PIC.GIF", "SONG.MOD"})
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  pc::dos::Init();
  shell::EntryCount = 0;
  shell::ScanFiles();
  if (shell::EntryCount != 3) __builtin_trap();
  for (int n = 1; n <= 3; ++n) {
    const auto& e = shell::FileList[n];
    if (e.description.size() > 35 || e.author.size() > 20) __builtin_trap();
  }
  return 0;
}
