/*
 * Gets the encoder module's entry point, passes it the executable's render functions and puts the
 * recorder it returns in a unique_ptr.
 */
#include "frontend/capture/recorder.h"

#include "frontend/base/modules.h"
#include "frontend/cli/exit_codes.h"

namespace frontend {

std::unique_ptr<Recorder> OpenRecorder(const RecordOptions& options, std::string& error,
                                       int& status) {
  void* entry = ModuleEntry(kRecorderModule, kRecorderEntry, error);
  if (!entry) {
    status = kExitUnavailable;
    error = "--record: " + error;
    return nullptr;
  }
  // Static, so the reference handed to the module stays valid after this function returns.
  static const RecorderHooks hooks{&pc::video::RenderFrame, &pc::video::RenderPixels,
                                   &pc::video::SamePicture};
  auto open = reinterpret_cast<RecorderOpenFn>(entry);
  return std::unique_ptr<Recorder>(open(options, hooks, error, status));
}

}  // namespace frontend
