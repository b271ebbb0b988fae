// The viewer's picture of one file, for the host's export: a program that
// opens a file as Enter in the browser would, and what it found.
#pragma once
#include <cstdint>
#include <span>

#include "pc/video/render.h"
#include "shell/open_entry.h"

namespace shell {

// The guest program of an export. Its first argument is the host path of a
// file in the current folder; it opens that file's entry as the browser's
// Enter does. A text file is only loaded (its whole VirtualScreen is the
// picture) and the program ends; a RIP scene or GIF picture is shown by its
// viewer, which waits for a key once the picture is finished; a PNG or JPEG
// is only decoded (ending with status 1 when nothing of it decodes); a MOD
// tune is not played.
void ExportProgram();

struct ExportedFile {
  bool found = false;  // the argument is a file of the current folder
  FileKind kind = FileKind::kOther;
};
const ExportedFile& Exported();

// After ExportProgram loaded a text file: its lines from the first to the
// last that holds a visible cell (at least one), ExportedColumns() cells of
// character and attribute each. A visible cell is a character other than
// space, NUL or FFh, or any character on a non-black background; the blank
// line after a final line end is left out (the viewer still scrolls to it).
// A picture of a format with a height of its own (BinaryText, XBin, Artworx,
// iCE Draw) keeps all its lines.
std::span<const std::uint8_t> ExportedText();
// The width of those lines: 80, or the file's own when it is wider, or when
// it is a picture of another format narrower than the screen.
int ExportedColumns();
// After ExportProgram decoded a PNG or JPEG: the whole picture as its viewer
// shows it, on a 640-wide canvas at least a screen high, centred as on the
// screen (a taller picture from its top).
pc::video::Image ExportedPicture();

}  // namespace shell
