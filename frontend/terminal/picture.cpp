/*
 * Chooses how pictures reach a terminal, works out their size and place, and hands the pixels to a
 * converter that may come from a module. Detection and cell size both read the terminal's
 * collected answers; the fitting functions turn its size into a centred 4:3 area of whole cells,
 * which callers pass on to TermPicture. Both of its drawing methods share one converter, opened on
 * first use, and show the load error where there is none. Sixel pictures are first enlarged into a
 * buffer that is kept between calls.
 */
#include "frontend/terminal/picture.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "frontend/base/modules.h"
#include "frontend/terminal/picture_plugin.h"

namespace frontend {

// `out` is written only for a named protocol. With "auto" the result is true but `out` stays as it
// was, so the caller must look at `automatic` first.
bool ParseTermGraphics(const std::string& name, bool& automatic, TermGraphics& out) {
  automatic = name == "auto";
  if (automatic) return true;
  static const std::pair<const char*, TermGraphics> kNames[] = {{"symbols", TermGraphics::kSymbols},
                                                                {"kitty", TermGraphics::kKitty},
                                                                {"sixel", TermGraphics::kSixel},
                                                                {"iterm", TermGraphics::kIterm}};
  for (const auto& [n, g] : kNames)
    if (name == n) return out = g, true;
  return false;
}

namespace {

// Empty stands for unset as well as set to nothing, so a bare KITTY_WINDOW_ID= does not count as
// kitty. The view points into envp's string.
std::string_view Env(char** envp, std::string_view name) {
  for (char** e = envp; e && *e; ++e) {
    std::string_view kv(*e);
    if (kv.size() > name.size() && kv.substr(0, name.size()) == name && kv[name.size()] == '=')
      return kv.substr(name.size() + 1);
  }
  return {};
}

// "[?62;4;22c": attribute 4 means the terminal draws sixels.
bool SaysSixel(const std::string& answers) {
  for (std::size_t p = answers.find("[?"); p != std::string::npos; p = answers.find("[?", p + 1)) {
    std::size_t end = answers.find('c', p);
    if (end == std::string::npos) break;
    // Semicolons at both ends let attribute 4 match only as a whole number wherever it stands:
    // "62;4;22" becomes ";62;4;22;" and matches, while "64;14" does not.
    std::string list = ";" + answers.substr(p + 2, end - p - 2) + ";";
    if (list.find(";4;") != std::string::npos) return true;
  }
  return false;
}

// "[K;H;Wt" with decimal H and W, each at most 1,000,000; else nothing.
std::optional<CellSize> WindowReport(std::string_view a, char kind) {
  if (a.size() < 4 || a[0] != '[' || a[1] != kind || a[2] != ';' || a.back() != 't') return {};
  // -1 means no digit seen yet, which is how "[6;;8t" and "[6;16;t" are told from real zeros and
  // refused.
  long n[2] = {-1, -1};
  int at = 0;
  for (char c : a.substr(3, a.size() - 4)) {
    if (c == ';' && at == 0 && n[0] >= 0) {
      at = 1;
    } else if (c >= '0' && c <= '9') {
      n[at] = std::max(n[at], 0L) * 10 + (c - '0');
      // Checked after each digit, so a long run of digits is refused well before it could
      // overflow.
      if (n[at] > 1000000) return {};
    } else {
      return {};
    }
  }
  if (at != 1 || n[1] < 0) return {};
  // The report gives the height first: "[6;16;8t" is a cell 8 wide and 16 high.
  return CellSize{static_cast<int>(n[1]), static_cast<int>(n[0])};
}

bool SensibleCell(const CellSize& c) { return c.w >= 1 && c.w <= 512 && c.h >= 1 && c.h <= 512; }

}  // namespace

std::optional<CellSize> CellSizeFromAnswers(const std::vector<std::string>& answers, int cols,
                                            int rows) {
  for (const std::string& a : answers)
    if (auto cell = WindowReport(a, '6'); cell && SensibleCell(*cell)) return cell;
  if (cols <= 0 || rows <= 0) return {};
  for (const std::string& a : answers)
    if (auto area = WindowReport(a, '4')) {
      // "[4;384;640t" on 80 x 24 cells gives 8 x 16. The division drops any remainder, and a
      // result out of range moves on to the next answer.
      const CellSize cell{area->w / cols, area->h / rows};
      if (SensibleCell(cell)) return cell;
    }
  return {};
}

// The order sets the priority. A kitty answer outranks the environment, and iTerm.app gets its own
// protocol even if it also reports sixel. Symbols remain when nothing else matched.
TermGraphics DetectTermGraphics(char** envp, const std::string& answers) {
  if (answers.find("_Gi=31;OK") != std::string::npos) return TermGraphics::kKitty;
  std::string_view program = Env(envp, "TERM_PROGRAM"), term = Env(envp, "TERM");
  if (!Env(envp, "KITTY_WINDOW_ID").empty() || term == "xterm-kitty" || program == "WezTerm" ||
      program == "ghostty")
    return TermGraphics::kKitty;
  if (program == "iTerm.app") return TermGraphics::kIterm;
  if (SaysSixel(answers)) return TermGraphics::kSixel;
  return TermGraphics::kSymbols;
}

TermArea FitSixelPicture(int cols, int rows, int cell_w, int cell_h) {
  // A terminal of one row still gets that row, as there is no other to use.
  return FitPicture(cols, std::max(rows - 1, 1), cell_w, cell_h);
}

// w and h must be at least 1, or the clamps would have their bounds reversed. The divisions round
// to the nearest pixel. 640 x 360 is too wide for 4:3, so the box is 360 high and 1441 / 3 = 480
// wide, at x = 80.
SixelBox SixelPictureBox(int w, int h) {
  SixelBox b;
  if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
    b.h = h;
    b.w = static_cast<int>((static_cast<long>(h) * 4 + 1) / 3);
  } else {
    b.w = w;
    b.h = static_cast<int>((static_cast<long>(w) * 3 + 2) / 4);
  }
  b.w = std::clamp(b.w, 1, w);
  b.h = std::clamp(b.h, 1, h);
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

TermArea FitPicture(int cols, int rows, int cell_w, int cell_h) {
  TermArea a;
  cell_w = std::max(cell_w, 1);
  cell_h = std::max(cell_h, 1);
  // Widest 4:3 rectangle in pixels, then whole cells.
  long w = static_cast<long>(cols) * cell_w, h = static_cast<long>(rows) * cell_h;
  // Cross-multiplied to compare w/h with 4/3 in whole numbers. For 80 x 24 cells of 8 x 16 the
  // space is 640 x 384; 1920 > 1536, so the width drops to 512, which is 64 columns starting at
  // column 8.
  if (w * 3 > h * 4)
    w = h * 4 / 3;
  else
    h = w * 3 / 4;
  // Dividing drops part cells, so the area never outgrows the space; the clamp keeps at least one
  // cell even on a tiny or zero-sized terminal.
  a.cols = std::clamp(static_cast<int>(w / cell_w), 1, std::max(cols, 1));
  a.rows = std::clamp(static_cast<int>(h / cell_h), 1, std::max(rows, 1));
  a.left = (cols - a.cols) / 2;
  a.top = (rows - a.rows) / 2;
  return a;
}

}  // namespace frontend

// Linked into the tests; the program loads it from its module.
extern "C" frontend::PictureConverter* QbOpenPictureConverter() __attribute__((weak));

namespace frontend {

struct TermPicture::Impl {
  // The enlarged sixel pixels, kept as a member so that the next picture can reuse the memory.
  std::vector<std::uint8_t> scaled;
  std::unique_ptr<PictureConverter> converter;
  std::string error;  // why there is no converter
  bool tried = false;
  // What the caller wants and what the converter was last told; they differ only while a change is
  // waiting to be passed on.
  bool quadrants = true, converter_quadrants = true;

  // Loaded at the first picture: text modes never need it.
  PictureConverter* Converter() {
    if (!tried) {
      // Set before the attempt, so a failed load is not repeated for each picture.
      tried = true;
      auto open = QbOpenPictureConverter;
      // A weak symbol that was not linked in has a null address, and only then is the module
      // looked up.
      if (!open)
        open = reinterpret_cast<PictureConverterOpenFn>(
            ModuleEntry(kPictureModule, kPictureEntry, error));
      if (open) converter.reset(open());
    }
    return converter.get();
  }
  // In place of a picture: why there is none.
  TermGrid Missing(const TermArea& area) const {
    TermGrid g(area.cols, area.rows);
    // The message takes the top row and is cut at the area's width.
    for (int i = 0; i < static_cast<int>(error.size()) && i < area.cols; ++i)
      g.at(0, i).ch = static_cast<unsigned char>(error[static_cast<std::size_t>(i)]);
    return g;
  }
};

TermPicture::TermPicture() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
TermPicture::~TermPicture() = default;

TermGrid TermPicture::Symbols(const std::uint8_t* rgb, int width, int height,
                              const TermArea& area) {
  PictureConverter* c = impl_->Converter();
  if (c && impl_->quadrants != impl_->converter_quadrants) {
    c->SetQuadrants(impl_->quadrants);
    impl_->converter_quadrants = impl_->quadrants;
  }
  return c ? c->Symbols(rgb, width, height, area) : impl_->Missing(area);
}

// Only noted here and passed on by the next Symbols call, so changing it does not load the
// converter.
void TermPicture::SetQuadrants(bool on) { impl_->quadrants = on; }

std::string TermPicture::Image(TermGraphics mode, const std::uint8_t* rgb, int width, int height,
                               const TermArea& area, int cell_w, int cell_h) {
  PictureConverter* c = impl_->Converter();
  // The error goes out in place of image bytes, so it appears as plain text at the cursor.
  if (!c) return impl_->error;
  // A sixel picture is drawn pixel for pixel, in bands of six rows: it is
  // enlarged here by whole pixels (nearest neighbour) to the area's size,
  // as tall as whole bands allow, so no edge is blurred by resampling.
  // The area is whole cells, so the picture is the 4:3 box inside it,
  // centred on black (as a CRT's border is).
  if (mode == TermGraphics::kSixel) {
    const int w = std::max(area.cols * std::max(cell_w, 1), 1);
    // An area of 61 x 23 cells of 8 x 16 is 488 x 368 pixels; the height drops to 366, which is 61
    // bands.
    const int h = std::max(area.rows * std::max(cell_h, 1) / 6 * 6, 6);
    const SixelBox box = SixelPictureBox(w, h);
    // Pixels that already have the final size go to the converter without a copy.
    if (box.w != width || box.h != height || w != width || h != height) {
      // Zeroing the whole buffer clears the previous picture and leaves the border black.
      impl_->scaled.assign(static_cast<std::size_t>(w) * h * 3, 0);
      for (int y = 0; y < box.h; ++y) {
        // Scales the row number down to the source: with 200 source rows and a box 366 high, row
        // 183 reads source row 100. Columns work the same way below.
        const std::uint8_t* src = rgb + static_cast<std::size_t>(y * height / box.h) * width * 3;
        std::uint8_t* dst = &impl_->scaled[(static_cast<std::size_t>(box.y + y) * w + box.x) * 3];
        for (int x = 0; x < box.w; ++x) std::memcpy(dst + x * 3, src + (x * width / box.w) * 3, 3);
      }
      // From here the converter sees the enlarged buffer, so the sizes must change together with
      // the pointer.
      rgb = impl_->scaled.data();
      width = w;
      height = h;
    }
  }
  return c->Image(mode, rgb, width, height, area, cell_w, cell_h);
}

}  // namespace frontend
