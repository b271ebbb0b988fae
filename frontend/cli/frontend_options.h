// What the host options set for each frontend and output: plain settings,
// so that the options table knows no frontend and every frontend can read
// its own.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// The window's.
enum class Scaling {
  Sharp,    // nearest-neighbour by whole factors to at least the target, then linear down
  Integer,  // whole factors per axis only, pixel-exact, with borders
  Smooth,   // one linear step
};
std::optional<Scaling> ScalingByName(std::string_view name);

struct SdlOptions {
  int scale = 0;  // 0 = largest that fits the desktop
  Scaling scaling = Scaling::Sharp;
  bool fullscreen = false;
  bool frame_stats = false;        // print frame counts at the end
  std::string title;               // the program's name
  bool title_names_place = false;  // the title also names the file or folder shown
  bool drops = false;              // files, folders and archives dropped on it start over there
};

// The terminal's.
struct TerminalOptions {
  std::string graphics = "auto";  // auto|kitty|sixel|iterm|symbols
  std::string name;               // the program's name, for messages
  bool frame_stats = false;       // print frame counts and the sound's cost at the end
};

// The recording's (--record). The largest picture recorded: what the
// encoders handle at a sane speed.
inline constexpr int kMaxRecordWidth = 3840, kMaxRecordHeight = 2160;

struct RecordOptions {
  std::string path;
  std::string file;  // where the bytes go until the file is complete; empty: path
  // Stored picture size; 0x0 = the first frame's native size times `scale`,
  // shown at 4:3. An explicit size has square pixels and the 4:3 picture
  // letterboxed in it.
  int width = 0, height = 0;
  int scale = 1;  // nearest-neighbour enlargement of the native size
  // A window must not wait for the encoder: frames it cannot take are
  // dropped and counted. Headless runs wait, so every frame is kept.
  bool wait_for_encoder = true;
};

// Parses "WxH" (even, from 16 up to kMaxRecordWidth x kMaxRecordHeight) for
// --record-size.
bool ParseRecordSize(const std::string& text, int& width, int& height);

}  // namespace frontend
