// The smooth-scrolling text viewer.
#pragma once
#include <string>

#include "console/scroll_keys.h"

namespace textview {

// Shows a text or ANSI file until Esc; returns in 80x25 text mode.
void ViewTextFile(const std::string& name);
// ViewTextFile's set-up before LoadTextFile: the interpreter at the start
// of a file and a mode-3 screen with the cursor off.
void StartTextScreen();
// This module's copy of the music flag, set once at start-up.
void SetMusicOn(bool on);

// The loading part of ViewTextFile, for a caller that wants the file's
// VirtualScreen (lines 1 to LineCount) rather than the viewer: after
// StartFile, PlaceCursor(1, 1), EndSequence and a mode-3 screen, reads the
// file up to its end, its first Ctrl-Z or LineCount kLastLine (then the last
// line says the file was cut), under the layout its SAUCE record and name
// ask for (textview/layout.h); a file wider than 255 columns ends with a
// line that says it was cut there. A file in another text format (its
// signature, SAUCE data type or extension says which) is read whole through
// its loader instead, with its own font and colours loaded into the VGA.
void LoadTextFile(const std::string& name);

// The viewing part of ViewTextFile, over VirtualScreen lines 1 to `lines`
// laid out under UseLayout (by LoadTextFile or another loader): Up, Down,
// PgUp, PgDn, Home and End scroll, Left and Right pan a wide file, until Esc.
void ViewLaidOutScreen(int lines);

// One viewing's state, and the module's music flag.
struct ViewerState {
  bool MusicOn = false;
  long ScrollPos = 0;  // scan line of VirtualScreen at the top of the screen
  long MaxScroll = 0;
  int PanPos = 0;  // pixels of the lines left of the screen's left edge
  int MaxPan = 0;
  console::ScrollKeys keys;
  int ScanLinesPerLine = 16;  // the character height of the file shown
};
// Program-start state.
void ResetViewer();
const ViewerState& Viewer();

}  // namespace textview
