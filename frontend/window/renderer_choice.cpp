/*
 * Recognises software OpenGL by substrings of its renderer name, and finds the span of differing
 * rows by comparing whole rows from both ends inwards.
 */
#include "frontend/window/renderer_choice.h"

#include <cstring>

namespace frontend {

bool SoftwareRasteriser(std::string_view gl_renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

RowSpan ChangedRows(const std::uint32_t* a, const std::uint32_t* b, int width, int height) {
  const auto row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  auto same = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    return std::memcmp(a + at, b + at, row_bytes) == 0;
  };
  // Equal pictures drive first up to height while last stays at height - 1, which makes the span
  // empty. Equal rows between two different ones stay inside it.
  RowSpan span{0, height - 1};
  while (span.first < height && same(span.first)) ++span.first;
  while (span.last > span.first && same(span.last)) --span.last;
  if (span.first == height) span.last = height - 1;
  return span;
}

}  // namespace frontend
