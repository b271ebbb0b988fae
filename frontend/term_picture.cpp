#include "frontend/term_picture.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace frontend {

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

const char* TermGraphicsQueries() {
  // A 1x1 kitty image query (answered only by kitty-capable terminals), then
  // primary device attributes, which every terminal answers.
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
}

namespace {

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
    std::string list = ";" + answers.substr(p + 2, end - p - 2) + ";";
    if (list.find(";4;") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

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

TermArea FitPicture(int cols, int rows, int cell_w, int cell_h) {
  TermArea a;
  cell_w = std::max(cell_w, 1);
  cell_h = std::max(cell_h, 1);
  // Widest 4:3 rectangle in pixels, then whole cells.
  long w = static_cast<long>(cols) * cell_w, h = static_cast<long>(rows) * cell_h;
  if (w * 3 > h * 4)
    w = h * 4 / 3;
  else
    h = w * 3 / 4;
  a.cols = std::clamp(static_cast<int>(w / cell_w), 1, std::max(cols, 1));
  a.rows = std::clamp(static_cast<int>(h / cell_h), 1, std::max(rows, 1));
  a.left = (cols - a.cols) / 2;
  a.top = (rows - a.rows) / 2;
  return a;
}

struct TermPicture::Impl {
  std::vector<std::uint8_t> rgba, scaled;
  ChafaSymbolMap* symbols = nullptr;

  Impl() {
    symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                              CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
  }
  ~Impl() { chafa_symbol_map_unref(symbols); }

  ChafaCanvas* Draw(ChafaPixelMode mode, const std::uint8_t* rgb, int width, int height,
                    const TermArea& area, int cell_w, int cell_h) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, area.cols, area.rows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, mode);
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_canvas_config_set_cell_geometry(config, std::max(cell_w, 1), std::max(cell_h, 1));
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    const std::size_t n = static_cast<std::size_t>(width) * height;
    rgba.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
      std::memcpy(&rgba[i * 4], rgb + i * 3, 3);
      rgba[i * 4 + 3] = 0xFF;
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, height,
                                 width * 4);
    return canvas;
  }
};

TermPicture::TermPicture() : impl_(std::make_unique<Impl>()) {}
TermPicture::~TermPicture() = default;

TermGrid TermPicture::Symbols(const std::uint8_t* rgb, int width, int height,
                              const TermArea& area) {
  // Symbols are shaped for cells twice as tall as wide.
  ChafaCanvas* canvas = impl_->Draw(CHAFA_PIXEL_MODE_SYMBOLS, rgb, width, height, area, 8, 16);
  TermGrid g(area.cols, area.rows);
  for (int r = 0; r < area.rows; ++r)
    for (int c = 0; c < area.cols; ++c) {
      gint fg = 0, bg = 0;
      TermCell& cell = g.at(r, c);
      cell.ch = chafa_canvas_get_char_at(canvas, c, r);
      chafa_canvas_get_colors_at(canvas, c, r, &fg, &bg);
      cell.fg = static_cast<std::uint32_t>(fg) & 0xFFFFFF;
      cell.bg = static_cast<std::uint32_t>(bg) & 0xFFFFFF;
    }
  chafa_canvas_unref(canvas);
  return g;
}

std::string TermPicture::Image(TermGraphics mode, const std::uint8_t* rgb, int width, int height,
                               const TermArea& area, int cell_w, int cell_h) {
  ChafaPixelMode pixel_mode = mode == TermGraphics::kKitty   ? CHAFA_PIXEL_MODE_KITTY
                              : mode == TermGraphics::kSixel ? CHAFA_PIXEL_MODE_SIXELS
                                                             : CHAFA_PIXEL_MODE_ITERM2;
  // A sixel picture is drawn pixel for pixel, in bands of six rows: it is
  // enlarged here by whole pixels (nearest neighbour) to the area's size,
  // as tall as whole bands allow, so no edge is blurred by resampling.
  if (mode == TermGraphics::kSixel) {
    int w = std::max(area.cols * std::max(cell_w, 1), 1);
    int h = std::max(area.rows * std::max(cell_h, 1) / 6 * 6, 6);
    if (w != width || h != height) {
      impl_->scaled.resize(static_cast<std::size_t>(w) * h * 3);
      for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgb + static_cast<std::size_t>(y * height / h) * width * 3;
        std::uint8_t* dst = &impl_->scaled[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + (x * width / w) * 3, 3);
      }
      rgb = impl_->scaled.data();
      width = w;
      height = h;
    }
  }
  ChafaCanvas* canvas = impl_->Draw(pixel_mode, rgb, width, height, area, cell_w, cell_h);
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* s = chafa_canvas_print(canvas, info);
  std::string out(s->str, s->len);
  g_string_free(s, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  return out;
}

}  // namespace frontend
