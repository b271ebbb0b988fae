// Draws the window's picture: the uploaded frame texture into the whole
// renderer output as PlanScaling says, through a render-target texture for
// sharp scaling's nearest-neighbour step.
#pragma once
#include "frontend/window/scaling.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace frontend {

class SdlPictureDrawer {
 public:
  SdlPictureDrawer() = default;
  ~SdlPictureDrawer();
  SdlPictureDrawer(const SdlPictureDrawer&) = delete;
  SdlPictureDrawer& operator=(const SdlPictureDrawer&) = delete;

  // Clears the output to black and draws `picture` (pic_w x pic_h) on it.
  void Draw(SDL_Renderer* renderer, SDL_Texture* picture, int pic_w, int pic_h, Scaling scaling);
  // Drops the intermediate texture (before the renderer goes, or after it lost its textures).
  void Reset();

 private:
  // The picture enlarged by whole factors, or null when the renderer cannot
  // draw into a texture of that size (then one linear step is all).
  SDL_Texture* Enlarged(SDL_Renderer* renderer, SDL_Texture* picture, int w, int h);

  SDL_Texture* enlarged_ = nullptr;
  int big_w_ = 0, big_h_ = 0;
};

}  // namespace frontend
