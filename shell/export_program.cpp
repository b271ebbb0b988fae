#include "shell/export_program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "gif/picture_view.h"
#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/program.h"
#include "shell/shell.h"
#include "textview/art_screen.h"
#include "textview/feed_byte.h"
#include "textview/text_viewer.h"
#include "textview/virtual_screen.h"

namespace shell {
namespace {

ExportedFile exported;

// The DOS name the current folder lists the host file under (its own 8.3
// name or an alias), found through the DOS layer so it is the name the
// browser would show; empty when the folder does not list it.
std::string ListedName(const std::string& host_path) {
  pc::dos::SearchRec rec;
  for (pc::dos::Error e = pc::dos::FindFirst("*.*", pc::dos::kAttrArchive, rec);
       e == pc::dos::Error::kNone; e = pc::dos::FindNext(rec))
    if (pc::dos::HostPathOf(rec.name) == host_path) return rec.name;
  return {};
}

}  // namespace

void ExportProgram() {
  exported = {};
  console::Init();
  const std::string name = ListedName(FirstArgument());
  if (name.empty()) pc::Exit(pc::dos::Number(pc::dos::Error::kFileNotFound));
  exported = {true, KindOfFile(name)};
  switch (exported.kind) {
    case FileKind::kText:
    case FileKind::kOther:
      textview::StartTextScreen();
      textview::LoadTextFile(name);
      break;
    case FileKind::kRip:
    case FileKind::kGif: {
      FileEntry entry;
      entry.name = name;
      ViewFile(entry);
      break;
    }
    case FileKind::kPicture:
      if (!gif::LoadPictureFile(name)) pc::Exit(1);
      break;
    case FileKind::kMod:
      break;
  }
}

const ExportedFile& Exported() { return exported; }

pc::video::Image ExportedPicture() {
  const gif::Picture& p = gif::LoadedPicture();
  pc::video::Image image;
  image.width = gif::kScreenWidth;
  image.height = std::max(p.height, 480);
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
  const int left = (image.width - p.width) / 2, above = (image.height - p.height) / 2;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* in = p.pixels.data() + static_cast<std::size_t>(y) * p.width * 4;
    std::uint8_t* out =
        image.rgb.data() + (static_cast<std::size_t>(above + y) * image.width + left) * 3;
    for (int x = 0; x < p.width; ++x, in += 4) {
      *out++ = in[2];
      *out++ = in[1];
      *out++ = in[0];
    }
  }
  return image;
}

namespace {

bool LineVisible(const std::uint8_t* line, int columns, bool ice) {
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t ch = line[2 * c], attr = line[2 * c + 1];
    const std::uint8_t background = ice ? attr >> 4 : (attr >> 4) & 7;
    if ((ch != ' ' && ch != 0 && ch != 0xFF) || background != 0) return true;
  }
  return false;
}

}  // namespace

int ExportedColumns() {
  const int art = textview::LastArt().columns;
  return art > 0 && art < textview::Columns() ? art : textview::Columns();
}

std::span<const std::uint8_t> ExportedText() {
  const int columns = textview::Columns();
  const std::size_t line_bytes = static_cast<std::size_t>(columns) * 2;
  const bool ice = textview::Interpreter().IceColours;
  int lines = textview::LineCount();
  while (!textview::LastArt().whole_height && lines > 1 &&
         !LineVisible(textview::VirtualScreen() + (lines - 1) * line_bytes, columns, ice))
    --lines;
  lines = std::max(lines, 1);
  const int shown = ExportedColumns();
  if (shown == columns)
    return {textview::VirtualScreen(), static_cast<std::size_t>(lines) * line_bytes};
  // A picture narrower than the screen: its own columns of each line.
  static std::vector<std::uint8_t> narrow;
  narrow.clear();
  for (int l = 0; l < lines; ++l) {
    const std::uint8_t* line = textview::VirtualScreen() + l * line_bytes;
    narrow.insert(narrow.end(), line, line + shown * 2);
  }
  return narrow;
}

}  // namespace shell
