// Records what the machine shows and plays as a video file: every virtual
// frame at 70 per second and the mixed audio, through FFmpeg's libraries.
// Matroska (.mkv) holds lossless FFV1 pictures (exact RGB) and FLAC sound;
// MP4 (.mp4) holds H.264 and AAC for players that take nothing else.
//
// The encoder is a module of its own (record_plugin.cpp, built as
// quillbeam-record.so), loaded only when a run records: FFmpeg and the
// hundred libraries behind it stay out of every other run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/cli/frontend_options.h"
#include "pc/video/render.h"

namespace frontend {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void Frame(const pc::video::Frame& frame) = 0;
  virtual void Audio(const std::int16_t* samples, std::size_t frames) = 0;
  // Finishes the file; false with a message when it could not be written.
  // `warning` tells of frames dropped because the encoder fell behind.
  virtual bool Close(std::string& error, std::string& warning) = 0;
};

// Loads the module and opens the file and its encoders; null with a message
// and a host exit status when it cannot (64: unknown container, 69: no
// module, 73: cannot write).
std::unique_ptr<Recorder> OpenRecorder(const RecordOptions& options, std::string& error,
                                       int& status);

// What the module is handed: the renderer lives in the executable.
struct RecorderHooks {
  void (*render)(const pc::video::Frame& frame, pc::video::Image& out);
  void (*render_pixels)(const pc::video::Frame& frame, pc::video::PixelImage& out);
  bool (*same_picture)(const pc::video::Frame& a, const pc::video::Frame& b);
};

// The module's one entry point, looked up by this name.
using RecorderOpenFn = Recorder* (*)(const RecordOptions& options, const RecorderHooks& hooks,
                                     std::string& error, int& status);
inline constexpr const char* kRecorderModule = "quillbeam-record.so";
inline constexpr const char* kRecorderEntry = "QbOpenRecorder";

}  // namespace frontend
