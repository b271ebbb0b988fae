// Shapes of the graphics surface: lines, rectangles, bars, polygons, arcs,
// ellipses and flood fill, all clipped to the clip box.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rip/graph_internal.h"

namespace graph {
namespace internal {
namespace {

constexpr std::uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// Bytes of a span on one row: set bits of `ink` take colour fg, the other
// bits of `mask` colour bg.
inline void SpanByte(std::uint8_t* const planes[4], int at, std::uint8_t mask, std::uint8_t ink,
                     int fg, int bg) {
  for (int p = 0; p < 4; ++p) {
    std::uint8_t& b = planes[p][at];
    const std::uint8_t on =
        static_cast<std::uint8_t>(((fg >> p) & 1 ? ink : 0) | ((bg >> p) & 1 ? ~ink : 0));
    b = static_cast<std::uint8_t>((b & ~mask) | (on & mask));
  }
}

}  // namespace

std::uint8_t FillRow(int ay) {
  const State& s = S();
  if (s.fill.pattern == UserFill) return s.user_fill[ay & 7];
  return kFillPatterns[std::clamp(s.fill.pattern, 0, 11)][ay & 7];
}

void FillSpan(int ay, int ax1, int ax2) {
  const State& s = S();
  if (ay < s.cy1 || ay > s.cy2) return;
  ax1 = std::max(ax1, s.cx1);
  ax2 = std::min(ax2, s.cx2);
  if (ax1 > ax2) return;
  const std::uint8_t ink = FillRow(ay);
  const int fg = s.fill.color & 15, bg = s.bk_color & 15;
  const int row = ay * kBytesPerRow;
  const int b1 = ax1 >> 3, b2 = ax2 >> 3;
  const std::uint8_t m1 = 0xFF >> (ax1 & 7),
                     m2 = static_cast<std::uint8_t>(0xFF << (7 - (ax2 & 7)));
  std::uint8_t* const planes[4] = {Plane(0), Plane(1), Plane(2), Plane(3)};
  if (b1 == b2) return SpanByte(planes, row + b1, m1 & m2, ink, fg, bg);
  SpanByte(planes, row + b1, m1, ink, fg, bg);
  for (int p = 0; p < 4; ++p) {  // whole bytes: the same value all along the row
    const int on = ((fg >> p) & 1 ? ink : 0) | ((bg >> p) & 1 ? ~ink : 0);
    if (b2 > b1 + 1) std::memset(planes[p] + row + b1 + 1, on & 0xFF, b2 - b1 - 1);
  }
  SpanByte(planes, row + b2, m2, ink, fg, bg);
}

namespace {

// Bresenham from (x1, y1) to (x2, y2), ties rounded towards the start;
// the pattern advances one bit per pixel, bit 0 first. Thick lines add a
// pixel on each side across the line's main direction.
void PatternLine(long x1, long y1, long x2, long y2, std::uint16_t pattern, bool thick, int color,
                 bool xor_mode) {
  const State& s = S();
  // Nothing of a line entirely outside the clip box can show.
  const long ox = s.view.x1, oy = s.view.y1;
  const long m = thick ? 1 : 0;
  if (std::max(x1, x2) + ox + m < s.cx1 || std::min(x1, x2) + ox - m > s.cx2 ||
      std::max(y1, y2) + oy + m < s.cy1 || std::min(y1, y2) + oy - m > s.cy2)
    return;
  const long dx = std::labs(x2 - x1), dy = std::labs(y2 - y1);
  const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool steep = dy > dx;
  const long major = steep ? dy : dx, minor = steep ? dx : dy;
  const long err0 = (major - 1) / 2;
  // Only the steps whose major coordinate lies in the clip box can show:
  // jump to the first of them, where the error term is known in closed form.
  const long from = steep ? y1 : x1, step = steep ? sy : sx;
  const long lo = (steep ? s.cy1 - oy : s.cx1 - ox) - m, hi = (steep ? s.cy2 - oy : s.cx2 - ox) + m;
  long first = step > 0 ? lo - from : from - hi;
  long last = step > 0 ? hi - from : from - lo;
  first = std::max(first, 0L);
  last = std::min(last, major);
  if (first > last) return;
  // After k steps the minor coordinate has moved n times, the least n with
  // err0 - k*minor + n*major >= 0.
  const __int128 owed = static_cast<__int128>(first) * minor - err0;
  const long n = owed <= 0 ? 0 : static_cast<long>((owed + major - 1) / major);
  long err = static_cast<long>(err0 - static_cast<__int128>(first) * minor +
                               static_cast<__int128>(n) * major);
  long x = steep ? x1 + sx * n : x1 + sx * first;
  long y = steep ? y1 + sy * first : y1 + sy * n;
  const auto plot = [&](long px, long py) {
    if (px + ox < s.cx1 || px + ox > s.cx2 || py + oy < s.cy1 || py + oy > s.cy2) return;
    Plot(static_cast<int>(px), static_cast<int>(py), color, xor_mode);
  };
  for (long i = first; i <= last; ++i) {
    if (pattern & (1u << (i & 15))) {
      plot(x, y);
      if (thick) {
        if (steep)
          plot(x - 1, y), plot(x + 1, y);
        else
          plot(x, y - 1), plot(x, y + 1);
      }
    }
    err -= minor;
    if (steep) {
      y += sy;
      if (err < 0) x += sx, err += major;
    } else {
      x += sx;
      if (err < 0) y += sy, err += major;
    }
  }
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2) {
  const State& s = S();
  // Lines are walked downwards whichever end comes first, so a pattern
  // starts at the upper end.
  if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
  PatternLine(x1, y1, x2, y2, s.line_pattern, s.line.thickness == ThickWidth, s.color & 15,
              s.write_mode == XORPut);
}

namespace {

// --- polygons ------------------------------------------------------------------

// Even-odd scan fill of a closed polygon (viewport-relative points), rows
// through pixel centres; the caller outlines it.
void ScanFill(const std::vector<PointType>& pts) {
  const State& s = S();
  const std::size_t n = pts.size();
  if (n < 2) return;
  long top = pts[0].y, bottom = pts[0].y;
  for (const PointType& p : pts)
    top = std::min<long>(top, p.y), bottom = std::max<long>(bottom, p.y);
  const long ox = s.view.x1, oy = s.view.y1;
  top = std::max(top, s.cy1 - oy);
  bottom = std::min(bottom, s.cy2 - oy);
  std::vector<long> xs;
  xs.reserve(n);
  for (long y = top; y <= bottom; ++y) {
    xs.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const PointType& a = pts[i];
      const PointType& b = pts[(i + 1) % n];
      if (a.y == b.y) continue;
      const long ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
      if (y < ylo || y >= yhi) continue;  // half-open: shared vertices count once
      const long long num = static_cast<long long>(y - a.y) * (b.x - a.x);
      const long den = b.y - a.y;
      // Rounded to the nearest pixel.
      const long long q =
          (2 * num + den) / (2LL * den) - ((2 * num + den) % (2LL * den) < 0 ? 1 : 0);
      xs.push_back(static_cast<long>(a.x + q));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const long l = std::max(xs[i] + ox, static_cast<long>(s.cx1)),
                 r = std::min(xs[i + 1] + ox, static_cast<long>(s.cx2));
      if (l <= r) FillSpan(static_cast<int>(y + oy), static_cast<int>(l), static_cast<int>(r));
    }
  }
}

// --- ellipses ------------------------------------------------------------------

// The first-quadrant outline of an ellipse, from (0, ry) to (rx, 0), as an
// 8-connected chain (midpoint algorithm in 64-bit integers).
std::vector<PointType> Quadrant(long rx, long ry) {
  std::vector<PointType> out;
  if (rx <= 0 || ry <= 0) {
    if (rx <= 0)
      for (long y = std::max(ry, 0L); y >= 0; --y) out.push_back({0, static_cast<int>(y)});
    else
      for (long x = 0; x <= rx; ++x) out.push_back({static_cast<int>(x), 0});
    return out;
  }
  const long long a2 = static_cast<long long>(rx) * rx, b2 = static_cast<long long>(ry) * ry;
  long long x = 0, y = ry;
  long long dx = 0, dy = 2 * a2 * y;
  // Decision values are kept four times over to stay in integers.
  long long d = 4 * b2 - 4 * a2 * ry + a2;
  while (dx < dy) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d += 4 * (dx - dy + b2);
    }
  }
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    --y;
    dy -= 2 * a2;
    if (d > 0) {
      d += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d += 4 * (dx - dy + a2);
    }
  }
  return out;
}

constexpr double kPi = 3.14159265358979323846;

// Angle in degrees [0, 360) of outline offset (dx, dy) (y down) on the
// ellipse's parameter circle.
double AngleOf(long dx, long dy, long rx, long ry) {
  double a = std::atan2(-static_cast<double>(dy) * static_cast<double>(std::max(rx, 1L)),
                        static_cast<double>(dx) * static_cast<double>(std::max(ry, 1L))) *
             180.0 / kPi;
  if (a < 0) a += 360.0;
  return a;
}

struct Span {
  double start, end;  // degrees, start in [0, 360), end >= start
  bool full;
  bool Has(double a) const {
    return full || (a >= start && a <= end) || (a + 360.0 >= start && a + 360.0 <= end);
  }
};

Span AngleSpan(int start, int end) {
  Span sp;
  sp.full = std::abs(static_cast<long>(end) - start) >= 360;
  long s = start % 360, e = end % 360;
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  if (e < s) e += 360;
  sp.start = static_cast<double>(s);
  sp.end = static_cast<double>(e);
  return sp;
}

// The outline of an elliptical arc in the drawing colour (copy mode, solid,
// thick lines three pixels across).
void ArcOutline(int cx, int cy, const Span& sp, long rx, long ry) {
  const State& s = S();
  const bool thick = s.line.thickness == ThickWidth;
  const int color = s.color & 15;
  const long ox = s.view.x1, oy = s.view.y1;
  if (cx + ox + rx + 1 < s.cx1 || cx + ox - rx - 1 > s.cx2 || cy + oy + ry + 1 < s.cy1 ||
      cy + oy - ry - 1 > s.cy2)
    return;
  const std::vector<PointType> q = Quadrant(rx, ry);
  auto dot = [&](long px, long py) {
    if (px + ox < s.cx1 || px + ox > s.cx2 || py + oy < s.cy1 || py + oy > s.cy2) return;
    Plot(static_cast<int>(px), static_cast<int>(py), color);
  };
  for (const PointType& p : q) {
    const long qx[4] = {p.x, -p.x, -p.x, p.x}, qy[4] = {-p.y, -p.y, p.y, p.y};
    for (int k = 0; k < 4; ++k) {
      if ((k == 1 || k == 2) && p.x == 0) continue;  // the axes once
      if ((k == 2 || k == 3) && p.y == 0) continue;
      if (!sp.Has(AngleOf(qx[k], qy[k], rx, ry))) continue;
      const long px = cx + qx[k], py = cy + qy[k];
      dot(px, py);
      if (thick) dot(px - 1, py), dot(px + 1, py), dot(px, py - 1), dot(px, py + 1);
    }
  }
}

PointType ArcPoint(int cx, int cy, double deg, long rx, long ry) {
  const double r = deg * kPi / 180.0;
  return {static_cast<int>(cx + std::lround(std::cos(r) * static_cast<double>(rx))),
          static_cast<int>(cy - std::lround(std::sin(r) * static_cast<double>(ry)))};
}

// Fills the sector between the angles with the fill settings.
void SectorFill(int cx, int cy, const Span& sp, long rx, long ry) {
  std::vector<PointType> pts;
  const double step = 360.0 / std::clamp(static_cast<double>(std::max(rx, ry)) * 4.0, 32.0, 2048.0);
  if (sp.full) {
    // Row extents of the outline itself, so the fill meets the outline.
    const State& s = S();
    const std::vector<PointType> q = Quadrant(rx, ry);
    std::vector<long> half(static_cast<std::size_t>(std::max(ry, 0L)) + 1, -1);
    for (const PointType& p : q) half[p.y] = std::max<long>(half[p.y], p.x);
    for (long dy = -ry; dy <= ry; ++dy) {
      const long h = half[std::labs(dy)];
      if (h < 0) continue;
      const long ay = cy + dy + s.view.y1;
      if (ay < s.cy1 || ay > s.cy2) continue;
      FillSpan(static_cast<int>(ay), static_cast<int>(std::max(cx - h + s.view.x1, -1L)),
               static_cast<int>(std::min(cx + h + s.view.x1, static_cast<long>(kWidth))));
    }
    return;
  }
  pts.push_back({cx, cy});
  for (double a = sp.start; a < sp.end; a += step) pts.push_back(ArcPoint(cx, cy, a, rx, ry));
  pts.push_back(ArcPoint(cx, cy, sp.end, rx, ry));
  ScanFill(pts);
}

long AspectY(int r) { return static_cast<long>(static_cast<std::int32_t>(r) * 7750 / 10000); }

// Radii are clamped so that coordinates stay far from overflow.
long Radius(long r) { return std::clamp(r, 0L, 8192L); }

bool Visible(long cx, long cy, long rx, long ry) {
  const State& s = S();
  return cx + s.view.x1 + rx + 1 >= s.cx1 && cx + s.view.x1 - rx - 1 <= s.cx2 &&
         cy + s.view.y1 + ry + 1 >= s.cy1 && cy + s.view.y1 - ry - 1 <= s.cy2;
}

}  // namespace
}  // namespace internal

using internal::S;

void LineTo(int x, int y) {
  internal::DrawLine(S().x, S().y, x, y);
  MoveTo(x, y);
}

void LineRel(int dx, int dy) { LineTo(S().x + dx, S().y + dy); }

void Line(int x1, int y1, int x2, int y2) { internal::DrawLine(x1, y1, x2, y2); }

void Rectangle(int x1, int y1, int x2, int y2) {
  internal::DrawLine(x1, y1, x2, y1);
  internal::DrawLine(x2, y1, x2, y2);
  internal::DrawLine(x2, y2, x1, y2);
  internal::DrawLine(x1, y2, x1, y1);
}

void DrawPoly(int n, const PointType* points) {
  if (n < 1 || points == nullptr) return;
  if (n == 1) return internal::DrawLine(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 0; i + 1 < n; ++i)
    internal::DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

void Bar(int x1, int y1, int x2, int y2) {
  const internal::State& s = S();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const long top = std::max<long>(static_cast<long>(y1) + s.view.y1, s.cy1);
  const long bottom = std::min<long>(static_cast<long>(y2) + s.view.y1, s.cy2);
  const long left = std::max<long>(static_cast<long>(x1) + s.view.x1, s.cx1);
  const long right = std::min<long>(static_cast<long>(x2) + s.view.x1, s.cx2);
  for (long ay = top; ay <= bottom; ++ay)
    internal::FillSpan(static_cast<int>(ay), static_cast<int>(left), static_cast<int>(right));
}

void FillPoly(int n, const PointType* points) {
  if (n < 2 || points == nullptr) return;
  // Work area of the scan fill, as the classic library has one.
  constexpr int kMaxPoints = 16384;
  if (n > kMaxPoints) return internal::Fail(grNoScanMem);
  std::vector<PointType> pts(points, points + n);
  // Coordinates far outside the screen would only overflow the arithmetic.
  for (PointType& p : pts)
    p.x = std::clamp(p.x, -32768, 32767), p.y = std::clamp(p.y, -32768, 32767);
  internal::ScanFill(pts);
  DrawPoly(n, pts.data());
  internal::DrawLine(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
}

void Circle(int x, int y, int r) { Arc(x, y, 0, 360, r); }

void Arc(int x, int y, int start, int end, int r) {
  Ellipse(x, y, start, end, r, static_cast<int>(internal::AspectY(r)));
}

void PieSlice(int x, int y, int start, int end, int r) {
  Sector(x, y, start, end, r, static_cast<int>(internal::AspectY(r)));
}

void Ellipse(int x, int y, int start, int end, int xr, int yr) {
  const long rx = internal::Radius(xr), ry = internal::Radius(yr);
  if (!internal::Visible(x, y, rx, ry)) return;
  internal::ArcOutline(x, y, internal::AngleSpan(start, end), rx, ry);
}

void FillEllipse(int x, int y, int xr, int yr) { Sector(x, y, 0, 360, xr, yr); }

void Sector(int x, int y, int start, int end, int xr, int yr) {
  const long rx = internal::Radius(xr), ry = internal::Radius(yr);
  if (!internal::Visible(x, y, rx, ry)) return;
  const internal::Span sp = internal::AngleSpan(start, end);
  internal::SectorFill(x, y, sp, rx, ry);
  internal::ArcOutline(x, y, sp, rx, ry);
  if (sp.full) return;
  // The two radii in solid lines of the current thickness and colour.
  const internal::State& s = S();
  const PointType a = internal::ArcPoint(x, y, sp.start, rx, ry),
                  b = internal::ArcPoint(x, y, sp.end, rx, ry);
  const std::uint16_t saved = s.line_pattern;
  const int saved_mode = s.write_mode;
  S().line_pattern = 0xFFFF;
  S().write_mode = CopyPut;
  internal::DrawLine(x, y, a.x, a.y);
  internal::DrawLine(x, y, b.x, b.y);
  S().line_pattern = saved;
  S().write_mode = saved_mode;
}

// --- flood fill ----------------------------------------------------------------------

namespace {

// The region of one fill. Pixels found inside are marked in a bit map of
// the screen that stays cleared between fills, and the runs found are
// kept, so the work is bounded by the region itself, not by the clip box.
// Pixels are examined 64 at a time: a row of 80 bytes is ten words, bit 63
// of a word its leftmost pixel.
static_assert(internal::kBytesPerRow % 8 == 0);
class FillRegion {
 public:
  explicit FillRegion(int border) {
    for (int p = 0; p < 4; ++p) want_[p] = border & (1 << p) ? ~std::uint64_t{0} : 0;
    if (inside_.empty()) inside_.assign(internal::kBytesPerRow * internal::kHeight, 0);
  }
  ~FillRegion() {
    for (const Run& r : runs_) Mark(r, false);
  }
  bool Open(int x, int y) const { return OpenBits(x >> 6, y) >> (63 - (x & 63)) & 1; }
  // The last pixel of the open run from the open pixel x, at most `limit`.
  int RunEnd(int x, int y, int limit) const {
    for (;;) {
      const int w = x >> 6;
      const std::uint64_t closed = ~OpenBits(w, y) & (~std::uint64_t{0} >> (x & 63));
      if (closed) return std::min(limit, w * 64 + std::countl_zero(closed) - 1);
      x = w * 64 + 64;
      if (x > limit) return limit;
    }
  }
  // The first pixel of the open run that ends at the open pixel x, at least `limit`.
  int RunStart(int x, int y, int limit) const {
    for (;;) {
      const int w = x >> 6;
      const std::uint64_t closed = ~OpenBits(w, y) & (~std::uint64_t{0} << (63 - (x & 63)));
      if (closed) return std::max(limit, w * 64 + 64 - std::countr_zero(closed));
      x = w * 64 - 1;
      if (x < limit) return limit;
    }
  }
  // The first open pixel from x to `limit`, or -1.
  int NextOpen(int x, int y, int limit) const {
    while (x <= limit) {
      const int w = x >> 6;
      const std::uint64_t open = OpenBits(w, y) & (~std::uint64_t{0} >> (x & 63));
      if (open) {
        const int at = w * 64 + std::countl_zero(open);
        return at <= limit ? at : -1;
      }
      x = w * 64 + 64;
    }
    return -1;
  }
  void Take(int y, int l, int r) {
    runs_.push_back({y, l, r});
    Mark(runs_.back(), true);
  }
  // The fill pattern over the region, once it is known: painted pixels
  // never change what counts as inside.
  void Paint() const {
    for (const Run& r : runs_) internal::FillSpan(r.y, r.l, r.r);
  }

 private:
  struct Run {
    int y, l, r;
  };
  static std::uint64_t Load(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // Pixels of word w on row y that are not the border colour and not taken.
  std::uint64_t OpenBits(int w, int y) const {
    const std::size_t at = static_cast<std::size_t>(y) * internal::kBytesPerRow + w * 8;
    const std::uint8_t* v = vram_ + at;
    constexpr std::size_t kPlane = pc::video::kPlaneBytes;
    const std::uint64_t differs = (Load(v) ^ want_[0]) | (Load(v + kPlane) ^ want_[1]) |
                                  (Load(v + 2 * kPlane) ^ want_[2]) |
                                  (Load(v + 3 * kPlane) ^ want_[3]);
    const std::uint64_t open = differs & ~Load(inside_.data() + at);
    return std::endian::native == std::endian::little ? __builtin_bswap64(open) : open;
  }
  static void Mark(const Run& r, bool on) {
    std::uint8_t* row = &inside_[r.y * internal::kBytesPerRow];
    const int b1 = r.l >> 3, b2 = r.r >> 3;
    const std::uint8_t m1 = 0xFF >> (r.l & 7),
                       m2 = static_cast<std::uint8_t>(0xFF << (7 - (r.r & 7)));
    auto set = [&](int b, std::uint8_t bits) {
      row[b] = static_cast<std::uint8_t>(on ? row[b] | bits : row[b] & ~bits);
    };
    if (b1 == b2) return set(b1, m1 & m2);
    set(b1, m1);
    if (b2 > b1 + 1) std::memset(row + b1 + 1, on ? 0xFF : 0, b2 - b1 - 1);
    set(b2, m2);
  }
  static inline std::vector<std::uint8_t> inside_;
  const std::uint8_t* vram_ = pc::video::Vram();  // the four planes, one after another
  std::uint64_t want_[4];
  std::vector<Run> runs_;
};

}  // namespace

void FloodFill(int x, int y, int border) {
  const internal::State& s = S();
  const long sx = static_cast<long>(x) + s.view.x1, sy = static_cast<long>(y) + s.view.y1;
  if (sx < s.cx1 || sx > s.cx2 || sy < s.cy1 || sy > s.cy2) return;
  border &= 15;
  if (internal::Get(static_cast<int>(sx), static_cast<int>(sy)) == border) return;

  FillRegion region(border);
  // A bounded work list of seeds, one per run of open pixels. The fill
  // steps up or down only off the clip box's edge columns: a one-pixel gap
  // between an outline and the screen's edge does not let it through, as
  // art of the era (drawn against such a fill) expects.
  constexpr std::size_t kMaxSeeds = 32768;
  std::vector<PointType> seeds;
  seeds.reserve(256);
  seeds.push_back({static_cast<int>(sx), static_cast<int>(sy)});
  bool exhausted = false;
  while (!seeds.empty() && !exhausted) {
    const PointType p = seeds.back();
    seeds.pop_back();
    if (!region.Open(p.x, p.y)) continue;
    const int l = region.RunStart(p.x, p.y, s.cx1), r = region.RunEnd(p.x, p.y, s.cx2);
    region.Take(p.y, l, r);
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < s.cy1 || ny > s.cy2) continue;
      for (int nx = region.NextOpen(l, ny, r); nx >= 0 && !exhausted;
           nx = nx < r ? region.NextOpen(nx + 1, ny, r) : -1) {
        if (nx == s.cx1 || nx == s.cx2) continue;
        if (seeds.size() >= kMaxSeeds) {
          exhausted = true;
        } else {
          seeds.push_back({nx, ny});
          nx = region.RunEnd(nx, ny, r);
        }
      }
    }
  }
  region.Paint();
  if (exhausted) internal::Fail(grNoFloodMem);
}

}  // namespace graph
