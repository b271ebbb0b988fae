// Graphics-mode pictures in a terminal through libchafa: as colour symbols
// (a grid of cells, diffed like text) or as a kitty, sixel or iTerm2 image.
// libchafa sits in a module loaded at the first picture; without it the
// picture is a line that says so.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/terminal/screen.h"

namespace frontend {

enum class TermGraphics { kSymbols, kKitty, kSixel, kIterm };

// Parses auto|kitty|sixel|iterm|symbols; false for anything else.
bool ParseTermGraphics(const std::string& name, bool& automatic, TermGraphics& out);

// The picture protocol for a terminal, from its environment (TERM,
// TERM_PROGRAM, KITTY_WINDOW_ID, ...) and its answers to the queries of
// kTermGraphicsQuery and of device attributes (4 = sixel).
TermGraphics DetectTermGraphics(char** envp, const std::string& answers);
// A 1x1 kitty image query, answered "OK" only by kitty-capable terminals.
inline constexpr const char* kTermGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// XTWINOPS: the size of a cell in pixels (answered "CSI 6 ; h ; w t") and of
// the text area (answered "CSI 4 ; h ; w t"), for terminals whose tty does
// not say.
inline constexpr const char* kTermCellSizeQueries = "\x1b[16t\x1b[14t";

struct CellSize {
  int w = 0, h = 0;  // pixels
};
// The cell size from the terminal's answers (as TermKeyDecoder collects
// them, without the Esc): the cell's own answer first, else the text area
// divided by the cols x rows the terminal has. Nothing when neither came or
// gave a sensible size (1 to 512 pixels each way).
std::optional<CellSize> CellSizeFromAnswers(const std::vector<std::string>& answers, int cols,
                                            int rows);

struct TermArea {
  int top = 0, left = 0, cols = 0, rows = 0;  // in cells
};

// The largest area of a cols x rows terminal that shows a 4:3 picture as
// 4:3, centred, for cells of cell_w x cell_h pixels.
TermArea FitPicture(int cols, int rows, int cell_w, int cell_h);
// The same for a sixel image, which stays off the last row: a terminal
// scrolls a line when an image ends there, pushing its top off the screen.
TermArea FitSixelPicture(int cols, int rows, int cell_w, int cell_h);

// Where a sixel image of w x h pixels (the area's whole cells) shows the
// picture: the largest 4:3 box in it, centred.
struct SixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};
SixelBox SixelPictureBox(int w, int h);

class TermPicture {
 public:
  TermPicture();
  ~TermPicture();
  TermPicture(const TermPicture&) = delete;
  TermPicture& operator=(const TermPicture&) = delete;

  // Converts `rgb` (width x height, 3 bytes a pixel) for `area`.
  // Symbols: the cells to show; the others: the image's bytes, to be
  // written with the cursor at the area's top-left cell.
  TermGrid Symbols(const std::uint8_t* rgb, int width, int height, const TermArea& area);
  // Symbols from the quadrant blocks too (default), or half blocks only.
  void SetQuadrants(bool on);
  std::string Image(TermGraphics mode, const std::uint8_t* rgb, int width, int height,
                    const TermArea& area, int cell_w, int cell_h);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
