#include "frontend/window/scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace frontend {
namespace {

// The largest 4:3 rectangle centred in the drawable.
Rect FourByThree(int out_w, int out_h) {
  Rect r;
  if (static_cast<long>(out_w) * 3 > static_cast<long>(out_h) * 4) {
    r.h = out_h;
    r.w = out_h * 4 / 3;
  } else {
    r.w = out_w;
    r.h = out_w * 3 / 4;
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

std::vector<Tap> Taps(int src, int factor, int dst, bool linear) {
  std::vector<Tap> taps(dst);
  int big = src * factor;
  for (int i = 0; i < dst; ++i) {
    double u = (i + 0.5) * big / dst - 0.5;
    if (!linear) {
      int n = std::clamp(static_cast<int>(std::floor(u + 0.5)), 0, big - 1);
      taps[i] = {n / factor, n / factor, 0};
      continue;
    }
    u = std::clamp(u, 0.0, big - 1.0);
    int n = static_cast<int>(std::floor(u));
    int m = std::min(n + 1, big - 1);
    taps[i] = {n / factor, m / factor, static_cast<int>(std::lround((u - n) * 256))};
  }
  return taps;
}

ScalePlan PlanScaling(Scaling mode, int src_w, int src_h, int out_w, int out_h) {
  ScalePlan p;
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) return p;
  Rect area = FourByThree(out_w, out_h);
  if (mode == Scaling::Integer) {
    // Of the whole factor pairs that fit, the one nearest 4:3 (then the largest).
    double best_err = 1e9;
    long best_area = 0;
    for (int kx = 1; kx * src_w <= out_w; ++kx)
      for (int ky = 1; ky * src_h <= out_h; ++ky) {
        double err = std::abs(std::log(static_cast<double>(kx * src_w) / (ky * src_h) * 3 / 4));
        long a = static_cast<long>(kx * src_w) * (ky * src_h);
        if (err < best_err - 1e-9 || (err < best_err + 1e-9 && a > best_area)) {
          best_err = err;
          best_area = a;
          p.enlarge_x = kx;
          p.enlarge_y = ky;
        }
      }
    if (best_area > 0) {
      p.dst.w = p.enlarge_x * src_w;
      p.dst.h = p.enlarge_y * src_h;
      p.dst.x = (out_w - p.dst.w) / 2;
      p.dst.y = (out_h - p.dst.h) / 2;
      p.enlarge_x = p.enlarge_y = 1;
      return p;  // a nearest-neighbour copy by whole factors
    }
    mode = Scaling::Sharp;  // smaller than the mode: reduce as sharp does
  }
  p.dst = area;
  if (mode == Scaling::Sharp) {
    p.enlarge_x = std::max(1, CeilDiv(area.w, src_w));
    p.enlarge_y = std::max(1, CeilDiv(area.h, src_h));
  }
  // Whole factors that land exactly on the target need no filter at all.
  p.linear_last = p.enlarge_x * src_w != area.w || p.enlarge_y * src_h != area.h;
  return p;
}

pc::video::Image ScaleImage(const pc::video::Image& src, const ScalePlan& plan) {
  pc::video::Image out;
  out.width = plan.dst.w;
  out.height = plan.dst.h;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  if (src.width <= 0 || src.height <= 0 || out.rgb.empty()) return out;
  std::vector<Tap> tx = Taps(src.width, plan.enlarge_x, out.width, plan.linear_last);
  std::vector<Tap> ty = Taps(src.height, plan.enlarge_y, out.height, plan.linear_last);
  auto at = [&](int x, int y, int c) {
    return src.rgb[(static_cast<std::size_t>(y) * src.width + x) * 3 + c];
  };
  std::uint8_t* o = out.rgb.data();
  for (const Tap& y : ty)
    for (const Tap& x : tx)
      for (int c = 0; c < 3; ++c) {
        int top = at(x.a, y.a, c) * (256 - x.weight) + at(x.b, y.a, c) * x.weight;
        int bottom = at(x.a, y.b, c) * (256 - x.weight) + at(x.b, y.b, c) * x.weight;
        *o++ =
            static_cast<std::uint8_t>((top * (256 - y.weight) + bottom * y.weight + 32768) >> 16);
      }
  return out;
}

Size DefaultWindowSize(int mode_w, int mode_h, int display_w, int display_h) {
  // The 4:3 box of the display's 80 %, by its height unless the width is
  // narrower, in whole steps of 4x3 pixels.
  int step = std::min(display_h * 4 / 5 / 3, display_w * 4 / 5 / 4);
  // Never below the 4:3 box around the mode's own pixels.
  const int least_w = std::max(mode_w, CeilDiv(mode_h * 4, 3));
  step = std::max(step, CeilDiv(least_w, 4));
  return Size{step * 4, step * 3};
}

}  // namespace frontend
