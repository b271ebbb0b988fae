#include "frontend/capture/recorder.h"

#include "frontend/base/modules.h"
#include "frontend/cli/exit_codes.h"

namespace frontend {

bool ParseRecordSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& s, int& out, int most) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= 16 && out <= most && out % 2 == 0;
  };
  return number(text.substr(0, x), width, kMaxRecordWidth) &&
         number(text.substr(x + 1), height, kMaxRecordHeight);
}

std::unique_ptr<Recorder> OpenRecorder(const RecordOptions& options, std::string& error,
                                       int& status) {
  void* entry = ModuleEntry(kRecorderModule, kRecorderEntry, error);
  if (!entry) {
    status = kExitUnavailable;
    error = "--record: " + error;
    return nullptr;
  }
  static const RecorderHooks hooks{&pc::video::RenderFrame, &pc::video::RenderPixels,
                                   &pc::video::SamePicture};
  auto open = reinterpret_cast<RecorderOpenFn>(entry);
  return std::unique_ptr<Recorder>(open(options, hooks, error, status));
}

}  // namespace frontend
