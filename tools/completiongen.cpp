// Writes the shell completion scripts of both programs from their option
// table: completiongen BASH_FILE ZSH_DIR.
#include <fstream>
#include <iostream>

#include "frontend/cli/completion.h"
#include "frontend/cli/options.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: completiongen BASH_FILE ZSH_DIR\n";
    return 64;
  }
  const std::vector<frontend::CompletedProgram> programs = {
      {"quillbeam", frontend::kViewerOptions, true},
      {"quillbeam-intro", frontend::kIntroOptions, false}};
  std::ofstream(argv[1]) << frontend::BashCompletion(programs);
  bool ok = true;
  for (const auto& p : programs) {
    std::ofstream z(std::string(argv[2]) + "/_" + p.name);
    z << frontend::ZshCompletion(p);
    ok = ok && z.good();
  }
  std::ifstream check(argv[1]);
  return ok && check.good() ? 0 : 1;
}
