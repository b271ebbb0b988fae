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
// The highlight on the first entry, the help screen hidden (tests).
void ResetBrowser();

// The list window inside the title screen's box: columns 6-76, rows 18-23.
void SetListWindow();
// Draws entry n on window row `row`: grey, dark grey when tagged, white
// when highlighted.
void DrawEntry(int n, int row, bool highlighted);

}  // namespace shell
