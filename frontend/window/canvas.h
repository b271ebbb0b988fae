// Where the window's pictures go: through one of SDL's renderers (a GPU
// scales them), or straight into the window's framebuffer scaled on the CPU,
// which costs least where OpenGL is itself drawn by the CPU.
#pragma once
#include <memory>
#include <string>

#include "frontend/window/renderer_choice.h"
#include "frontend/window/scaling.h"
#include "pc/video/render.h"

struct SDL_Window;

namespace frontend {

class WindowCanvas {
 public:
  virtual ~WindowCanvas() = default;
  // Shows `picture`, of which only the rows `changed` differ from the one
  // shown before (whatever they say, the first picture and the first after
  // Invalidate are drawn whole).
  virtual void Show(const pc::video::PixelImage& picture, RowSpan changed, Scaling scaling) = 0;
  // The window was resized or uncovered, or the renderer lost its textures.
  virtual void Invalidate() = 0;
  // What draws, for --frame-stats.
  virtual std::string Name() const = 0;
};

// SDL's renderer (SDL_RENDER_DRIVER and the hints choose which), with vsync
// where it has it.
std::unique_ptr<WindowCanvas> OpenRendererCanvas(SDL_Window* window, std::string& error);
// The window's own framebuffer; null where the video driver has none.
std::unique_ptr<WindowCanvas> OpenFramebufferCanvas(SDL_Window* window, std::string& error);

}  // namespace frontend
