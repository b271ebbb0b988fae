// The terminal's picture converter through libchafa, a module of its own
// (quillbeam-termpic.so): chafa and GLib load only when a terminal shows a
// graphics mode.
#include "frontend/terminal/picture_plugin.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace frontend {
namespace {

// One instance keeps its symbol map and RGBA buffer from call to call, so two threads must not
// convert through it at once. Symbols and Image both get a canvas from Draw and must unref it.
class ChafaConverter final : public PictureConverter {
 public:
  ChafaConverter() { SetQuadrants(true); }
  ~ChafaConverter() override { chafa_symbol_map_unref(symbols_); }

  void SetQuadrants(bool on) override {
    // A new map replaces the old one because adding tags never removes any: switching quadrants
    // off needs a map built without them. symbols_ is null only on the constructor's call.
    if (symbols_) chafa_symbol_map_unref(symbols_);
    symbols_ = chafa_symbol_map_new();
    const int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF |
                     (on ? CHAFA_SYMBOL_TAG_QUAD : 0);
    chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(tags));
  }

  TermGrid Symbols(const std::uint8_t* rgb, int width, int height, const TermArea& area) override {
    // Symbols are shaped for cells twice as tall as wide.
    ChafaCanvas* canvas = Draw(CHAFA_PIXEL_MODE_SYMBOLS, rgb, width, height, area, 8, 16);
    TermGrid g(area.cols, area.rows);
    for (int r = 0; r < area.rows; ++r)
      for (int c = 0; c < area.cols; ++c) {
        gint fg = 0, bg = 0;
        TermCell& cell = g.at(r, c);
        // Chafa takes the column first, TermGrid::at the row.
        cell.ch = chafa_canvas_get_char_at(canvas, c, r);
        chafa_canvas_get_colors_at(canvas, c, r, &fg, &bg);
        cell.fg = static_cast<std::uint32_t>(fg) & 0xFFFFFF;
        cell.bg = static_cast<std::uint32_t>(bg) & 0xFFFFFF;
      }
    chafa_canvas_unref(canvas);
    return g;
  }

  std::string Image(TermGraphics mode, const std::uint8_t* rgb, int width, int height,
                    const TermArea& area, int cell_w, int cell_h) override {
    ChafaPixelMode pixel_mode = mode == TermGraphics::kKitty   ? CHAFA_PIXEL_MODE_KITTY
                                : mode == TermGraphics::kSixel ? CHAFA_PIXEL_MODE_SIXELS
                                                               : CHAFA_PIXEL_MODE_ITERM2;
    ChafaCanvas* canvas = Draw(pixel_mode, rgb, width, height, area, cell_w, cell_h);
    ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    GString* s = chafa_canvas_print(canvas, info);
    // The copy must come before g_string_free, which releases the characters too; passing the
    // length keeps the bytes whole whatever they contain.
    std::string out(s->str, s->len);
    g_string_free(s, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    return out;
  }

 private:
  ChafaCanvas* Draw(ChafaPixelMode mode, const std::uint8_t* rgb, int width, int height,
                    const TermArea& area, int cell_w, int cell_h) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, area.cols, area.rows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, mode);
    chafa_canvas_config_set_symbol_map(config, symbols_);
    // A cell size of zero or less is raised to 1, so the geometry stays positive.
    chafa_canvas_config_set_cell_geometry(config, std::max(cell_w, 1), std::max(cell_h, 1));
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    // Widening before the multiplication keeps the product out of int. A 640x350 picture gives
    // 224000 pixels: 672000 bytes read, 896000 written.
    const std::size_t n = static_cast<std::size_t>(width) * height;
    rgba_.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
      std::memcpy(&rgba_[i * 4], rgb + i * 3, 3);
      // The source has no alpha; left at zero, the pixels would count as transparent.
      rgba_[i * 4 + 3] = 0xFF;
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), width,
                                 height, width * 4);
    return canvas;
  }

  std::vector<std::uint8_t> rgba_;
  ChafaSymbolMap* symbols_ = nullptr;
};

}  // namespace
}  // namespace frontend

// C linkage keeps the name unmangled, so it can be looked up as kPictureEntry. The caller owns the
// object and must delete it before unloading the module, which holds its destructor.
extern "C" __attribute__((visibility("default"))) frontend::PictureConverter*
QbOpenPictureConverter() {
  return new frontend::ChafaConverter();
}
