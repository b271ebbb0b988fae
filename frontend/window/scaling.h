// Where and how the window draws the picture: pure geometry, and the pixels
// it should show (a reference: drawing into its framebuffer the window makes
// exactly these, see cpu_scaler.h; through a GPU it takes the same steps).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "frontend/cli/frontend_options.h"
#include "pc/machine.h"

namespace frontend {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct ScalePlan {
  Rect dst;                  // the picture's place in the drawable
  int enlarge_x = 1;         // whole nearest-neighbour factors of the first step
  int enlarge_y = 1;         //   (1 and 1: no first step)
  bool linear_last = false;  // the step into dst filters linearly
  bool operator==(const ScalePlan&) const = default;
};

// The picture keeps the 4:3 shape of a CRT whatever the mode's pixels
// (integer scaling comes as close to it as whole factors allow).
ScalePlan PlanScaling(Scaling mode, int src_w, int src_h, int out_w, int out_h);

// One tap pair per output position along an axis: the two source samples a
// linear filter reads from the enlarged picture, and the second one's weight
// in 1/256. Sample centres sit at half pixels, as GPU filtering has them.
struct Tap {
  int a, b, weight;
};
std::vector<Tap> Taps(int src, int factor, int dst, bool linear);

// The picture as the plan draws it, dst.w x dst.h.
pc::video::Image ScaleImage(const pc::video::Image& src, const ScalePlan& plan);

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};
// The largest 4:3 window within 80 % of the display's height (and width),
// the picture sharp-scaled into it; at least the 4:3 box around the mode's
// pixels, even when that is larger.
Size DefaultWindowSize(int mode_w, int mode_h, int display_w, int display_h);

}  // namespace frontend
