// Draws the intro's logo and writes it as a 320x200 PCX (version 5, RLE,
// 8 bits, one plane, 256-colour palette at the end).
//
//   qb_logogen FONT.jhf OUT.pcx
//
// The letters are strokes of a Hershey font, thickened and shaded like
// chrome: a sky gradient above the horizon, warm ground below it, a darker
// rim, an outline and a drop shadow. Only palette entries 0..74 are used and
// all drawing stays in rows 67..116, above the fire.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;
constexpr int kTopRow = 67, kBottomRow = 116;

// Palette layout.
constexpr int kOutline = 1, kShadow = 2;
constexpr int kChrome = 3, kChromeSteps = 32;  // face 3..34, rim 35..66
constexpr int kTag = 67, kTagSteps = 8;        // 67..74

using Palette = std::array<std::uint8_t, 768>;
using Pixels = std::vector<std::uint8_t>;  // kW x kH palette indices

struct Point {
  double x, y;
};
struct Glyph {
  int left = 0, right = 0;
  std::vector<std::vector<Point>> strokes;
};

// Hershey .jhf: per glyph a 5-digit number, a 3-digit vertex count, then
// coordinate pairs as letters offset from 'R'; " R" lifts the pen. Long
// glyphs continue on the next line.
std::vector<Glyph> ReadHershey(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  std::vector<Glyph> glyphs;
  std::size_t i = 0;
  auto next = [&]() -> int {
    while (i < all.size() && (all[i] == '\n' || all[i] == '\r')) ++i;
    return i < all.size() ? all[i++] : -1;
  };
  while (true) {
    while (i < all.size() && (all[i] == '\n' || all[i] == '\r')) ++i;
    if (i + 8 > all.size()) break;
    int count = std::atoi(all.substr(i + 5, 3).c_str());
    i += 8;
    Glyph g;
    g.left = next() - 'R';
    g.right = next() - 'R';
    g.strokes.emplace_back();
    for (int v = 1; v < count; ++v) {
      int a = next(), b = next();
      if (a == ' ' && b == 'R') {
        g.strokes.emplace_back();
      } else {
        g.strokes.back().push_back({double(a - 'R'), double(b - 'R')});
      }
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

struct Segment {
  Point a, b;
};

// Lays out `text` with cap height `cap` pixels, top of the caps at `top`,
// centred on the screen and slanted by `slant` pixels per pixel of height.
std::vector<Segment> Layout(const std::vector<Glyph>& font, const std::string& text, double cap,
                            double top, double slant, double tracking) {
  const double s = cap / 21.0;  // Hershey capitals span y = -12 .. 9
  double width = 0;
  for (char ch : text) width += (font[ch - 32].right - font[ch - 32].left) * s + tracking;
  width -= tracking;
  double x = (kW - width) / 2;
  const double baseline = top + cap;
  std::vector<Segment> out;
  for (char ch : text) {
    const Glyph& g = font[ch - 32];
    for (const auto& stroke : g.strokes) {
      for (std::size_t k = 1; k < stroke.size(); ++k) {
        auto place = [&](Point p) {
          double px = x + (p.x - g.left) * s, py = top + (p.y + 12) * s;
          return Point{px + (baseline - py) * slant, py};
        };
        out.push_back({place(stroke[k - 1]), place(stroke[k])});
      }
    }
    x += (g.right - g.left) * s + tracking;
  }
  return out;
}

double Distance(const std::vector<Segment>& segs, Point p) {
  double d = 1e9;
  for (const auto& s : segs) d = std::min(d, SegmentDistance(p, s.a, s.b));
  return d;
}

using Rgb = std::array<double, 3>;

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// Chrome: deep blue sky brightening to white at the horizon, then dark
// earth rising to a warm glow at the bottom.
Rgb Chrome(double t) {
  if (t < 0.52) return Mix({24, 44, 140}, {236, 244, 255}, std::pow(t / 0.52, 1.3));
  return Mix({70, 34, 12}, {255, 214, 150}, (t - 0.52) / 0.48);
}

void PutLe16(std::vector<std::uint8_t>& v, std::size_t at, int x) {
  v[at] = static_cast<std::uint8_t>(x & 0xFF);
  v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

std::vector<std::uint8_t> EncodePcx(const Pixels& pixels, const Palette& palette) {
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // RLE
  out[3] = 8;   // bits per pixel
  PutLe16(out, 8, kW - 1);
  PutLe16(out, 10, kH - 1);
  PutLe16(out, 12, 72);
  PutLe16(out, 14, 72);
  out[65] = 1;  // planes
  PutLe16(out, 66, kW);
  PutLe16(out, 68, 1);  // colour palette
  for (int y = 0; y < kH; ++y) {
    const std::uint8_t* row = &pixels[y * kW];
    for (int x = 0; x < kW;) {
      int n = 1;
      while (x + n < kW && n < 63 && row[x + n] == row[x]) ++n;
      if (n > 1 || row[x] >= 192) out.push_back(static_cast<std::uint8_t>(192 | n));
      out.push_back(row[x]);
      x += n;
    }
  }
  out.push_back(12);
  out.insert(out.end(), std::begin(palette), std::end(palette));
  return out;
}

// Outline, shadow, the chrome face and rim, and the tag line's shades.
Palette MakePalette() {
  Palette palette{};
  auto set = [&](int i, Rgb c) {
    for (int k = 0; k < 3; ++k)
      palette[i * 3 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0, 255.0)));
  };
  set(kOutline, {8, 10, 40});
  set(kShadow, {30, 24, 52});
  for (int i = 0; i < kChromeSteps; ++i) {
    Rgb face = Chrome((i + 0.5) / kChromeSteps);
    set(kChrome + i, face);
    set(kChrome + kChromeSteps + i, Mix(face, {20, 16, 60}, 0.45));
  }
  for (int i = 0; i < kTagSteps; ++i)
    set(kTag + i, Mix({60, 200, 255}, {255, 80, 220}, double(i) / (kTagSteps - 1)));
  return palette;
}

// Main lettering: caps in rows 70..99, with rim, outline and shadow down to
// 107. Returns which pixels lie inside the letters.
std::vector<std::uint8_t> DrawLettering(const std::vector<Glyph>& font, Pixels& px) {
  const double cap = 29, top = 70, radius = 3.4, slant = 0.18;
  std::vector<Segment> word = Layout(font, "QUILLBEAM", cap, top, slant, 1.0);
  const double band_top = top - radius, band_bottom = top + cap + radius;
  std::vector<std::uint8_t> inside(kW * kH, 0);
  std::vector<double> dist(kW * kH, 1e9);
  for (int y = kTopRow; y <= kBottomRow; ++y)
    for (int x = 0; x < kW; ++x) {
      double d = Distance(word, {x + 0.5, y + 0.5});
      dist[y * kW + x] = d;
      inside[y * kW + x] = d <= radius;
    }
  for (int y = kTopRow; y <= kBottomRow; ++y)
    for (int x = 0; x < kW; ++x) {
      const int i = y * kW + x;
      const double d = dist[i];
      if (inside[i]) {
        double t = (y + 0.5 - band_top) / (band_bottom - band_top);
        int step = std::clamp(int(t * kChromeSteps), 0, kChromeSteps - 1);
        px[i] = static_cast<std::uint8_t>(kChrome + step + (d > radius - 1.1 ? kChromeSteps : 0));
      } else if (d <= radius + 1.2) {
        px[i] = kOutline;
      } else if (x >= 3 && y >= kTopRow + 3 && inside[(y - 3) * kW + x - 3]) {
        px[i] = kShadow;
      }
    }
  return inside;
}

// Tag line under the letters, shaded left to right.
void DrawTagLine(const std::vector<Glyph>& font, Pixels& px) {
  std::vector<Segment> tag = Layout(font, "ART PACK COURIERS  -  EST. 1994", 7, 109, 0.18, 1.6);
  double tag_left = kW, tag_right = 0;
  for (const auto& s : tag) {
    tag_left = std::min({tag_left, s.a.x, s.b.x});
    tag_right = std::max({tag_right, s.a.x, s.b.x});
  }
  for (int y = 108; y <= kBottomRow; ++y)
    for (int x = 0; x < kW; ++x) {
      if (px[y * kW + x] != 0) continue;
      if (Distance(tag, {x + 0.5, y + 0.5}) <= 0.8) {
        int step = std::clamp(int((x - tag_left) / (tag_right - tag_left + 1) * kTagSteps), 0,
                              kTagSteps - 1);
        px[y * kW + x] = static_cast<std::uint8_t>(kTag + step);
      }
    }
}

// A few glints: small crosses of the brightest chrome on the highest
// stroke top within a few spans of columns.
void DrawGlints(const std::vector<std::uint8_t>& inside, Pixels& px) {
  const auto brightest = static_cast<std::uint8_t>(kChrome + kChromeSteps / 2 - 1);
  for (auto [from, to] : {std::pair{50, 90}, std::pair{150, 190}, std::pair{250, 290}}) {
    int gx = from, gy = kBottomRow;
    for (int x = from; x < to; ++x)
      for (int y = kTopRow + 3; y < gy; ++y)
        if (inside[y * kW + x]) {
          gx = x;
          gy = y;
          break;
        }
    for (int k = -3; k <= 3; ++k) {
      px[(gy + k) * kW + gx] = brightest;
      px[gy * kW + gx + k] = brightest;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.jhf OUT.pcx\n", argv[0]);
    return 64;
  }
  std::vector<Glyph> font = ReadHershey(argv[1]);
  if (font.size() < 96) {
    std::fprintf(stderr, "%s: not a Hershey font with the ASCII set\n", argv[1]);
    return 65;
  }
  const Palette palette = MakePalette();
  Pixels px(kW * kH, 0);
  const std::vector<std::uint8_t> inside = DrawLettering(font, px);
  DrawTagLine(font, px);
  DrawGlints(inside, px);

  std::vector<std::uint8_t> pcx = EncodePcx(px, palette);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 73;
  }
  return 0;
}
