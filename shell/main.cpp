// quillbeam: a full-screen viewer for BBS-scene art packs.
#include "frontend/options.h"
#include "frontend/run.h"
#include "shell/main_flow.h"

int main(int argc, char** argv) {
  const frontend::ProgramInfo info{
      "quillbeam",
      "Browse and view an art pack: ANSI/ASCII, RIPscrip, GIF and MOD files.",
      "[/nosound | /NOSOUND]",
      frontend::kViewerOptions,
      true,
      "/nosound"};
  return frontend::Main(argc, argv, shell::RunViewer, info);
}
