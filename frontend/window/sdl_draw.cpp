/*
 * Draws a picture in up to two steps: a nearest-neighbour enlargement into a cached texture, then
 * one copy into the planned rectangle on black. When the enlargement fails, the picture itself
 * takes the second step.
 */
#include "frontend/window/sdl_draw.h"

#include <SDL.h>

namespace frontend {

SdlPictureDrawer::~SdlPictureDrawer() { Reset(); }

void SdlPictureDrawer::Reset() {
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  big_w_ = big_h_ = 0;
}

SDL_Texture* SdlPictureDrawer::Enlarged(SDL_Renderer* renderer, SDL_Texture* picture, int w,
                                        int h) {
  // A texture of the same size is reused; after a failed creation it stays null, so the next call
  // tries again.
  if (!enlarged_ || big_w_ != w || big_h_ != h) {
    Reset();
    big_w_ = w;
    big_h_ = h;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // A reported maximum of 0 counts as no limit.
    if (!SDL_RenderTargetSupported(renderer) ||
        (info.max_texture_width && w > info.max_texture_width) ||
        (info.max_texture_height && h > info.max_texture_height))
      return nullptr;
    enlarged_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!enlarged_) return nullptr;
  }
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  if (SDL_SetRenderTarget(renderer, enlarged_) != 0) return nullptr;
  SDL_RenderCopy(renderer, picture, nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  return enlarged_;
}

void SdlPictureDrawer::Draw(SDL_Renderer* renderer, SDL_Texture* picture, int pic_w, int pic_h,
                            Scaling scaling) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  ScalePlan plan = PlanScaling(scaling, pic_w, pic_h, w, h);
  SDL_Texture* source = picture;
  // For sharp 720x400 in 1920x1080 the factors are 2x3: a 1440x1200 texture, then reduced to
  // 1440x1080.
  if (plan.enlarge_x * plan.enlarge_y > 1) {
    if (SDL_Texture* big =
            Enlarged(renderer, picture, pic_w * plan.enlarge_x, pic_h * plan.enlarge_y))
      source = big;
  }
  // Must follow Enlarged, which leaves the picture on nearest even when it returns null.
  SDL_SetTextureScaleMode(source, plan.linear_last ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_Rect dst{plan.dst.x, plan.dst.y, plan.dst.w, plan.dst.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, source, nullptr, &dst);
}

}  // namespace frontend
