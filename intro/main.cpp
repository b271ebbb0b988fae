#include "frontend/cli/options.h"
#include "frontend/run.h"
#include "intro/intro.h"

int main(int argc, char** argv) {
  const frontend::ProgramInfo info{"quillbeam-intro",
                                   "courier intro: the appended logo over a fire until a key", "",
                                   frontend::kIntroOptions};
  return frontend::Main(argc, argv, intro::IntroMain, info);
}
