// The viewer's outer flow: start-up, the browser, shutdown.
#pragma once
#include <string>

namespace shell {

// The whole program run; ends through pc::Exit with the exit status.
void RunViewer();
// Back to the program-start state: the list, the browser, the remembered
// directories, sound off (tests run several programs).
void ResetShell();

// Where the directory line of a directory text starts on row 17 and the
// text it shows (long paths keep their tail so the line fits the frame).
struct DirectoryLine {
  int column;
  std::string text;
};
DirectoryLine LayoutDirectoryLine(const std::string& directory);

}  // namespace shell
