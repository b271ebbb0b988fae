// Which of SDL's renderers a window draws with. Where OpenGL is drawn by the
// CPU (Mesa's llvmpipe and kin), its texture uploads and filtered copies cost
// more than SDL's own software renderer writing to the window's framebuffer.
#pragma once
#include <cstdint>
#include <string_view>

namespace frontend {

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool SoftwareRasteriser(std::string_view gl_renderer);

// Rows [first, last] in which two pictures of `width` x `height` 32-bit
// pixels differ; first > last when they are the same.
struct RowSpan {
  int first, last;
};
RowSpan ChangedRows(const std::uint32_t* a, const std::uint32_t* b, int width, int height);

}  // namespace frontend
