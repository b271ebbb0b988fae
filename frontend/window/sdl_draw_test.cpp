// The window's drawing through SDL's software renderer into a plain surface
// (no display needed), against the pixels ScaleImage defines.
#include "frontend/window/sdl_draw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace frontend {
namespace {

// The picture drawn by the window's code into an out_w x out_h surface (RGB).
pc::video::Image DrawnBySdl(const pc::video::Image& src, Scaling scaling, int out_w, int out_h) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  EXPECT_NE(renderer, nullptr) << SDL_GetError();
  SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, src.width, src.height);
  std::vector<Uint32> argb;
  for (std::size_t i = 0; i < src.rgb.size(); i += 3)
    argb.push_back(0xFF000000u | Uint32{src.rgb[i]} << 16 | Uint32{src.rgb[i + 1]} << 8 |
                   src.rgb[i + 2]);
  SDL_UpdateTexture(picture, nullptr, argb.data(), src.width * 4);
  {
    SdlPictureDrawer drawer;
    drawer.Draw(renderer, picture, src.width, src.height, scaling);
    SDL_RenderPresent(renderer);
  }
  pc::video::Image out{out_w, out_h, {}};
  for (int y = 0; y < out_h; ++y)
    for (int x = 0; x < out_w; ++x) {
      Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
      out.rgb.push_back(static_cast<std::uint8_t>(p >> 16));
      out.rgb.push_back(static_cast<std::uint8_t>(p >> 8));
      out.rgb.push_back(static_cast<std::uint8_t>(p));
    }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return out;
}

// What ScaleImage gives, placed in the output with black around it.
pc::video::Image Reference(const pc::video::Image& src, Scaling scaling, int out_w, int out_h) {
  ScalePlan plan = PlanScaling(scaling, src.width, src.height, out_w, out_h);
  pc::video::Image picture = ScaleImage(src, plan), out{out_w, out_h, {}};
  out.rgb.assign(static_cast<std::size_t>(out_w) * out_h * 3, 0);
  for (int y = 0; y < plan.dst.h; ++y)
    for (int x = 0; x < plan.dst.w * 3; ++x)
      out.rgb[((plan.dst.y + y) * out_w + plan.dst.x) * 3 + x] =
          picture.rgb[(y * plan.dst.w) * 3 + x];
  return out;
}

int LargestDifference(const pc::video::Image& a, const pc::video::Image& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
  return most;
}

pc::video::Image Checkerboard(int w, int h) {
  pc::video::Image img{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      img.rgb.insert(img.rgb.end(), {v, static_cast<std::uint8_t>(255 - v), v});
    }
  return img;
}

TEST(SdlDraw, TheWindowDrawsWhatTheScalerDefines) {
  struct Case {
    Scaling scaling;
    int src_w, src_h, out_w, out_h;
    int tolerance;  // SDL's linear filter rounds on its own (measured: at most 6 of 255)
  } cases[] = {
      {Scaling::Sharp, 4, 3, 8, 6, 0},      // exactly twice: whole blocks, nothing filtered
      {Scaling::Integer, 8, 5, 40, 30, 0},  // whole factors, centred
      {Scaling::Sharp, 9, 5, 40, 30, 1},    // 5x6 blocks, then 45 -> 40 columns
      {Scaling::Sharp, 4, 3, 26, 20, 8},         {Scaling::Smooth, 4, 3, 26, 20, 8},
      {Scaling::Sharp, 720, 400, 1920, 1080, 8},  // the text mode in full screen
  };
  for (const Case& c : cases) {
    pc::video::Image src = Checkerboard(c.src_w, c.src_h);
    pc::video::Image got = DrawnBySdl(src, c.scaling, c.out_w, c.out_h);
    EXPECT_LE(LargestDifference(got, Reference(src, c.scaling, c.out_w, c.out_h)), c.tolerance)
        << c.src_w << "x" << c.src_h << " in " << c.out_w << "x" << c.out_h;
  }
}

}  // namespace
}  // namespace frontend
