/*
 * Two ways of putting a picture into a window, behind one interface. One keeps a streaming texture
 * of the picture's size, uploads the changed rows into it, then draws and presents the texture.
 * The other has CpuScaler write into the window's surface, directly or through a staging buffer,
 * and pushes only the rows written. Both keep the previous picture between calls, so Show relies
 * on `changed` being relative to the last one, and Invalidate forces a full redraw.
 */
#include "frontend/window/canvas.h"

#include <SDL.h>

#include <vector>

#include "frontend/window/cpu_scaler.h"
#include "frontend/window/sdl_draw.h"

namespace frontend {
namespace {

// An empty span has first > last, as in {1, 0}.
bool AnyRows(RowSpan rows) { return rows.first <= rows.last; }

class RendererCanvas : public WindowCanvas {
 public:
  // Takes ownership of the renderer; the destructor destroys it.
  explicit RendererCanvas(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererCanvas() override {
    // Has to come first: SDL_DestroyRenderer frees the renderer's textures, so destroying texture_
    // after it would touch freed memory.
    Invalidate();
    SDL_DestroyRenderer(renderer_);
  }

  void Show(const pc::video::PixelImage& picture, RowSpan changed, Scaling scaling) override {
    const int w = picture.width, h = picture.height;
    if (!texture_ || tex_w_ != w || tex_h_ != h) {
      Invalidate();
      // 32-bit pixels the texture takes without conversion.
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      tex_w_ = w;
      tex_h_ = h;
      // A new texture has undefined contents, so the caller's span is overridden and every row is
      // uploaded.
      changed = {0, h - 1};
    }
    if (AnyRows(changed)) {  // only the rows that changed are uploaded
      // Both ends are inclusive: rows 10 to 14 give y = 10 and a height of 5.
      const SDL_Rect rect{0, changed.first, w, changed.last - changed.first + 1};
      SDL_UpdateTexture(texture_, &rect,
                        picture.pixels.data() + static_cast<std::size_t>(changed.first) * w,
                        w * static_cast<int>(sizeof(std::uint32_t)));
    }
    // Drawn even when no row changed, since SDL leaves the back buffer's contents undefined after
    // a present.
    drawer_.Draw(renderer_, texture_, w, h, scaling);
    SDL_RenderPresent(renderer_);  // may wait for the display's vertical blank
  }

  void Invalidate() override {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    tex_w_ = tex_h_ = 0;
    drawer_.Reset();
  }

  std::string Name() const override {
    // Zeroed so that a failed query leaves the name null, which becomes "unknown".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "unknown";
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  SdlPictureDrawer drawer_;
};

class FramebufferCanvas : public WindowCanvas {
 public:
  explicit FramebufferCanvas(SDL_Window* window) : window_(window) {}

  void Show(const pc::video::PixelImage& picture, RowSpan changed, Scaling scaling) override {
    // The surface is made anew after a resize; SDL hands out the current one.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;  // e.g. minimised: nothing to draw into
    // With staging the scaler may see the same buffer before and after the surface was replaced,
    // so it cannot notice the change from its target alone.
    if (s != surface_) scaler_.Invalidate();
    surface_ = s;
    // The pixels the scaler writes are the framebuffer's own where it is
    // 32-bit XRGB, as X11's is; anything else (an alpha channel to set
    // among them) is converted row by row.
    const Uint32 format = s->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (!direct) staging_.resize(static_cast<std::size_t>(s->w) * s->h);
    const PixelTarget target =
        direct ? PixelTarget{static_cast<std::uint32_t*>(s->pixels), s->w, s->h,
                             static_cast<std::size_t>(s->pitch)}
               : PixelTarget{staging_.data(), s->w, s->h, static_cast<std::size_t>(s->w) * 4};
    const RowSpan rows = scaler_.Draw(picture, changed, scaling, target);
    if (!direct && AnyRows(rows))
      SDL_ConvertPixels(s->w, rows.last - rows.first + 1, SDL_PIXELFORMAT_RGB888,
                        staging_.data() + static_cast<std::size_t>(rows.first) * s->w, s->w * 4,
                        format, static_cast<std::uint8_t*>(s->pixels) + rows.first * s->pitch,
                        s->pitch);
    // SDL wants the surface unlocked before the window is updated, and the return below must not
    // leave it locked.
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!AnyRows(rows)) return;
    const SDL_Rect rect{0, rows.first, s->w, rows.last - rows.first + 1};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }

  void Invalidate() override { scaler_.Invalidate(); }

  std::string Name() const override { return "framebuffer (scaled on the CPU)"; }

 private:
  // Neither the window nor its surface is owned here; SDL frees the surface with the window.
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  CpuScaler scaler_;
  std::vector<std::uint32_t> staging_;
};

}  // namespace

std::unique_ptr<WindowCanvas> OpenRendererCanvas(SDL_Window* window, std::string& error) {
  // Vsync is preferred; if no renderer offers it, a second attempt goes without, and `error`
  // reports that attempt's failure.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<RendererCanvas>(renderer);
}

std::unique_ptr<WindowCanvas> OpenFramebufferCanvas(SDL_Window* window, std::string& error) {
  if (!SDL_GetWindowSurface(window)) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<FramebufferCanvas>(window);
}

}  // namespace frontend
