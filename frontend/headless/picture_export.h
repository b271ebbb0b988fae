// --export: the picture the viewer shows of a file, written as a PNG, for
// one file or (into a folder) for many: one machine after another in one
// process, or in -j N worker processes that share the list.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/cli/options.h"
#include "pc/machine.h"

namespace frontend {

struct ProgramInfo;

// What the program opened, as an export sees it.
enum class ExportKind { kNotListed, kText, kPicture, kWholePicture, kTune };

// The program's side of an export.
struct Exporter {
  // Runs as the guest with the host path of a file in the current folder as
  // its first argument: loads a text file and ends, or shows a picture in
  // its viewer, which waits for a key once it is finished.
  pc::Program program;
  ExportKind (*kind)();  // what the program found, once it ran
  // A text file's lines, text_columns() cells of 2 bytes each, once the program ended.
  std::span<const std::uint8_t> (*text)();
  int (*text_columns)();
  // A decoded picture whole (kWholePicture), once the program ended.
  pc::video::Image (*picture)() = nullptr;
};

// The tall picture of text lines (`columns` cells of 2 bytes each) as the
// display shows them under `look` (its palette, DAC, blink setting, cursor
// shape, character width and height, glyphs): 9 or 8 pixels a column, as
// many a line as the character height, rendered a screen of whole lines by
// 80 columns at a time.
pc::video::Image RenderTextLines(const pc::video::Frame& look, std::span<const std::uint8_t> lines,
                                 int columns = 80);

// The whole export run: `files` are the program arguments.
int RunExport(const HostOptions& options, const std::vector<std::string>& files,
              const ProgramInfo& info);

}  // namespace frontend
