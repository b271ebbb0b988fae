// Shell completion scripts for the programs, made from their option table.
#pragma once
#include <string>
#include <vector>

namespace frontend {

struct CompletedProgram {
  std::string name;  // the installed command
  unsigned options;  // its OptionScope
  bool takes_paths;  // whether other words are host paths
};

// One bash script completing every program: option names, a choice's
// values, file names for options that take a file or folder, and paths.
std::string BashCompletion(const std::vector<CompletedProgram>& programs);
// A zsh completion function (a file named _NAME) for one program.
std::string ZshCompletion(const CompletedProgram& program);

}  // namespace frontend
