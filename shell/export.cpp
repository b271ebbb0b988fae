#include "shell/export.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "pc/config.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "shell/shell.h"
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
    case FileKind::kMod:
      break;
  }
}

const ExportedFile& Exported() { return exported; }

std::span<const std::uint8_t> ExportedText() {
  const std::size_t lines = std::max<std::size_t>(textview::LineCount(), 1);
  return {textview::VirtualScreen(), lines * textview::kLineBytes};
}

}  // namespace shell
