// quillbeam: a full-screen viewer for BBS-scene art packs.
#include "frontend/cli/options.h"
#include "frontend/headless/picture_export.h"
#include "frontend/run.h"
#include "shell/export_program.h"
#include "shell/main_flow.h"

namespace {

frontend::ExportKind ExportedKind() {
  const shell::ExportedFile& e = shell::Exported();
  if (!e.found) return frontend::ExportKind::kNotListed;
  switch (e.kind) {
    case shell::FileKind::kRip:
    case shell::FileKind::kGif:
      return frontend::ExportKind::kPicture;
    case shell::FileKind::kPicture:
      return frontend::ExportKind::kWholePicture;
    case shell::FileKind::kMod:
      return frontend::ExportKind::kTune;
    case shell::FileKind::kText:
    case shell::FileKind::kOther:
      break;
  }
  return frontend::ExportKind::kText;
}

}  // namespace

int main(int argc, char** argv) {
  static const frontend::Exporter exporter{shell::ExportProgram, ExportedKind, shell::ExportedText,
                                           shell::ExportedColumns, shell::ExportedPicture};
  const frontend::ProgramInfo info{
      "quillbeam",
      "Browse and view art packs: ANSI/ASCII, RIPscrip, GIF, PNG, JPEG, tracker music.",
      "[/nosound | /NOSOUND]",
      frontend::kViewerOptions,
      true,
      "/nosound",
      &exporter};
  return frontend::Main(argc, argv, shell::RunViewer, info);
}
