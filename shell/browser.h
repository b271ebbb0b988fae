// The file list and the browser loop.
#pragma once

namespace shell {

// Scans drives, directories and files of the current directory into the list.
void RebuildList();
// Marks all list slots untagged.
void ClearTags();
// Draws the first six entries with the highlight on the first.
void DrawFirstPage();
// Runs until Esc.
void RunBrowser();

}  // namespace shell
