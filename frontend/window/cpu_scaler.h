// The window's scaling done on the CPU, for windows drawn without a GPU: the
// pixels ScaleImage defines, written straight into a framebuffer. The taps
// are separable and nearly all of them read one sample, so rows are copied
// and only the rows and columns at block edges are blended; rows that did
// not change since the last picture are not touched. Source rows are scaled
// across as the output reaches them, so no intermediate picture is held.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/window/renderer_choice.h"
#include "frontend/window/scaling.h"
#include "pc/video/render.h"

namespace frontend {

// A framebuffer of 32-bit pixels (any byte order: each byte is scaled alone).
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  std::size_t pitch = 0;  // bytes from one row to the next
};

class CpuScaler {
 public:
  // Draws `src` into `out` as PlanScaling places it, black around it.
  // `changed` names the rows of `src` that differ from the previous call's;
  // anything else (new sizes, scaling or target, Invalidate) redraws all.
  // Returns the rows of `out` written.
  RowSpan Draw(const pc::video::PixelImage& src, RowSpan changed, Scaling scaling,
               const PixelTarget& out);
  // The next Draw redraws the whole target (it was lost or moved).
  void Invalidate() { valid_ = false; }

 private:
  void Prepare(const pc::video::PixelImage& src, Scaling scaling, const PixelTarget& out);
  // A source row scaled across, kept while the output rows that read it are
  // drawn: taps move forward and read neighbouring rows, so two suffice.
  struct ScaledRow {
    int source = -1;
    std::vector<std::uint32_t> pixels;  // 8-bit samples
    std::vector<std::uint16_t> sums;    // with blended columns, the sums before rounding
  };
  const ScaledRow& Scaled(const pc::video::PixelImage& src, int row);
  void OutputRow(int y, const pc::video::PixelImage& src, const PixelTarget& out);

  bool valid_ = false;
  int src_w_ = 0, src_h_ = 0;
  Scaling scaling_ = Scaling::Sharp;
  PixelTarget target_;
  ScalePlan plan_;
  std::vector<Tap> tx_, ty_;
  bool columns_single_ = false;              // every column reads one source sample
  bool columns_identity_ = false;            //   and that is its own: rows are used as they are
  ScaledRow rows_[2];                        // by the source row's parity
  std::vector<std::uint32_t> left_, right_;  // a row's two samples per column
  std::vector<std::uint16_t> weights_;       // the column weights, once per byte
};

}  // namespace frontend
