/*
 * Table-driven checks of the renderer name matching and of the row span, including its empty form
 * and its inclusive ends.
 */
#include "frontend/window/renderer_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

TEST(RendererChoice, SoftwareRasterisersAreToldFromHardware) {
  // The AMD string contains "LLVM" although it is hardware, so matching on that word alone would
  // fail here.
  const struct {
    const char* gl_renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Gallium 0.4 on SWR", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SoftwareRasteriser(c.gl_renderer), c.software) << c.gl_renderer;
}

TEST(RendererChoice, ChangedRowsSpanTheFirstToTheLastDifferentRow) {
  constexpr int kW = 3, kH = 5;
  // Pixels are indexed row by row, three to a row: pixel 14 lies in row 14 / 3 = 4, and pixels 4
  // and 10 in rows 1 and 3, with the unchanged row 2 still inside the span.
  const std::vector<std::uint32_t> base(kW * kH, 7);
  const struct {
    std::vector<int> changed_pixels;
    int first, last;
  } cases[] = {
      {{}, kH, kH - 1},   // nothing: an empty span
      {{0}, 0, 0},        // first pixel
      {{14}, 4, 4},       // last pixel
      {{4, 10}, 1, 3},    // two rows apart: everything between
      {{3, 4, 5}, 1, 1},  // one whole row
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> other = base;
    for (int p : c.changed_pixels) other[static_cast<std::size_t>(p)] = 9;
    const RowSpan span = ChangedRows(other.data(), base.data(), kW, kH);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
  }
}

}  // namespace
}  // namespace frontend
