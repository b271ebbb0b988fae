// Text on the graphics surface: the 8x8 bitmap font magnified by the size,
// the stroked fonts held inside the program (registered at start-up) and
// those loaded from .CHR files on first use.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/video/fonts.h"
#include "rip/graph_internal.h"

namespace graph::fontdata {
extern const std::uint8_t kTRIP[], kLITT[], kSANS[], kGOTH[];
extern const std::size_t kTRIPSize, kLITTSize, kSANSSize, kGOTHSize;
extern const std::uint8_t kSCRI[], kSIMP[], kTSCR[], kLCOM[], kEURO[], kBOLD[];
extern const std::size_t kSCRISize, kSIMPSize, kTSCRSize, kLCOMSize, kEUROSize, kBOLDSize;
}  // namespace graph::fontdata

namespace graph {

std::span<const std::uint8_t> TriplexFontImage() { return {fontdata::kTRIP, fontdata::kTRIPSize}; }
std::span<const std::uint8_t> SmallFontImage() { return {fontdata::kLITT, fontdata::kLITTSize}; }
std::span<const std::uint8_t> SansSerifFontImage() {
  return {fontdata::kSANS, fontdata::kSANSSize};
}
std::span<const std::uint8_t> GothicFontImage() { return {fontdata::kGOTH, fontdata::kGOTHSize}; }

std::span<const std::uint8_t> StandInFontImage(int font) {
  using namespace fontdata;
  switch (font) {
    case 5:
      return {kSCRI, kSCRISize};
    case 6:
      return {kSIMP, kSIMPSize};
    case 7:
      return {kTSCR, kTSCRSize};
    case 8:
      return {kLCOM, kLCOMSize};
    case 9:
      return {kEURO, kEUROSize};
    case 10:
      return {kBOLD, kBOLDSize};
    default:
      return {};
  }
}

namespace {

using internal::kLastFont;
constexpr std::array<const char*, kLastFont + 1> kFontNames = {
    "", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
// Stroked-font magnification per character size 1-10 (size 4 is the
// font's own units).
constexpr int kMul[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int kDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};
constexpr std::size_t kMaxFontFile = 65536;

internal::Fonts& F() { return internal::S().fonts; }

int FontNumber(const std::string& name) {
  for (int i = 1; i <= kLastFont; ++i)
    if (name == kFontNames[i]) return i;
  return -1;
}

// Reads a font file through DOS (the InitGraph folder or the current
// directory), then from the host folders given with --font-path.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string& name) {
  const std::string& dir = internal::S().path;
  if (const pc::dos::Result<int> h = pc::dos::Open(dir.empty() ? name : dir + "\\" + name)) {
    std::vector<std::uint8_t> data(kMaxFontFile);
    const pc::dos::Result<std::uint32_t> n = pc::dos::Read(*h, data.data(), kMaxFontFile);
    static_cast<void>(pc::dos::Close(*h));
    if (!n) return std::nullopt;
    data.resize(*n);
    return data;
  }
  for (const std::filesystem::path& folder : pc::config().font_path) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      std::string host = entry.path().filename().string();
      std::transform(host.begin(), host.end(), host.begin(),
                     [](unsigned char c) { return std::toupper(c); });
      if (host != name || !entry.is_regular_file(ec)) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<std::uint8_t> data(kMaxFontFile);
      in.read(reinterpret_cast<char*>(data.data()), kMaxFontFile);
      data.resize(static_cast<std::size_t>(in.gcount()));
      return data;
    }
  }
  return std::nullopt;
}

// The built-in font standing in for a missing file, parsed on first use.
const chr::Font* StandIn(int font) {
  internal::Fonts& f = F();
  if (!f.stand_ins || StandInFontImage(font).empty()) return nullptr;
  if (!f.stand_in[font]) f.stand_in[font] = chr::Parse(StandInFontImage(font));
  return f.stand_in[font] ? &*f.stand_in[font] : nullptr;
}

// The font of a number 1-10, loading a file font when needed; nullptr with
// the failure code set when it is not available.
const chr::Font* Available(int font) {
  internal::Fonts& f = F();
  if (f.registered[font]) return &*f.registered[font];
  if (f.file_font && f.file_font_number == font) return &*f.file_font;
  f.file_font.reset();
  f.file_font_number = 0;
  const std::string name = std::string(kFontNames[font]) + ".CHR";
  internal::S().file_name = name;
  const auto data = ReadFontFile(name);
  if (!data) {
    if (const chr::Font* stand_in = StandIn(font)) return stand_in;
    internal::Fail(grFontNotFound);
    return nullptr;
  }
  auto parsed = chr::Parse(*data);
  if (!parsed) {
    internal::Fail(grInvalidFont);
    return nullptr;
  }
  f.file_font = std::move(parsed);
  f.file_font_number = font;
  return &*f.file_font;
}

struct Scale {
  int mul = 1, div = 1;
  int Of(long units) const { return static_cast<int>(units * mul / div); }
};

Scale ScaleOf(const TextSettingsType& t) { return {kMul[t.charsize], kDiv[t.charsize]}; }

long StrokedUnits(const chr::Font& f, const std::string& text) {
  long units = 0;
  for (unsigned char ch : text)
    if (const chr::Glyph* g = f.Find(ch)) units += g->width;
  return units;
}

}  // namespace

namespace internal {

void ResetFonts() { F().current = nullptr; }

void ReleaseFonts() {
  F().file_font.reset();
  F().file_font_number = 0;
  F().current = nullptr;
}

}  // namespace internal

int RegisterBGIfont(std::span<const std::uint8_t> image) {
  auto font = chr::Parse(image);
  if (!font) {
    internal::Fail(grInvalidFont);
    return grInvalidFont;
  }
  const int number = FontNumber(font->name);
  if (number < 0) {
    internal::Fail(grInvalidFontNum);
    return grInvalidFontNum;
  }
  internal::Fonts& f = F();
  const bool in_use = f.current != nullptr &&
                      ((f.registered[number] && f.current == &*f.registered[number]) ||
                       (f.file_font && f.file_font_number == number && f.current == &*f.file_font));
  f.registered[number] = std::move(font);
  if (f.file_font_number == number) {
    f.file_font.reset();
    f.file_font_number = 0;
  }
  if (in_use) f.current = &*f.registered[number];
  return number;
}

void UseStandInFonts(bool on) { F().stand_ins = on; }

int RegisterBuiltIns() {
  int result = RegisterBGIdriver(EgaVgaDriver());
  for (auto font : {GothicFontImage(), SansSerifFontImage(), SmallFontImage(), TriplexFontImage()})
    if (int r = RegisterBGIfont(font); r < 0 && result >= 0) result = r;
  return result < 0 ? result : 0;
}

void SetTextStyle(int font, int direction, int size) {
  TextSettingsType& t = internal::S().text;
  t.direction = direction == 0 ? HorizDir : VertDir;
  t.charsize = std::clamp(size, 1, 10);
  const chr::Font* f = nullptr;
  if (font >= 1 && font <= kLastFont) {
    f = Available(font);
  } else if (font != DefaultFont) {
    internal::Fail(grInvalidFontNum);
  }
  if (f == nullptr && font != DefaultFont) {
    font = DefaultFont;
    t.charsize = 1;
  }
  t.font = font;
  F().current = f;
}

void SetTextJustify(int horiz, int vert) {
  if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText)
    return internal::Fail(grError);
  internal::S().text.horiz = horiz;
  internal::S().text.vert = vert;
}

void GetTextSettings(TextSettingsType& text) { text = internal::S().text; }

int TextHeight(const std::string&) {
  const TextSettingsType& t = internal::S().text;
  if (F().current == nullptr) return 8 * t.charsize;
  return ScaleOf(t).Of(F().current->cap - F().current->descender);
}

void GetTextMetrics(int& top, int& base, int& drop) {
  const TextSettingsType& t = internal::S().text;
  const chr::Font* f = F().current;
  if (f == nullptr) {
    top = 0, base = 7 * t.charsize - 1, drop = 8 * t.charsize - 1;
    return;
  }
  int cap_top = f->cap;  // the highest point of H, else the font's capital height
  if (const chr::Glyph* h = f->Find('H'); h != nullptr && !h->strokes.empty()) {
    cap_top = h->strokes.front().y;
    for (const chr::Stroke& st : h->strokes) cap_top = std::max(cap_top, st.y);
  }
  const Scale sc = ScaleOf(t);
  top = std::max(sc.Of(f->cap - cap_top), 0), base = sc.Of(f->cap),
  drop = sc.Of(f->cap - f->descender);
}

int TextWidth(const std::string& text) {
  const TextSettingsType& t = internal::S().text;
  if (F().current == nullptr) return 8 * t.charsize * static_cast<int>(text.size());
  return ScaleOf(t).Of(StrokedUnits(*F().current, text));
}

namespace {

// Text is laid out along u (the reading direction) and v (down the
// glyphs), from its top-left corner; vertical text is that layout turned a
// quarter turn counter-clockwise and lying below (x, y).
struct Layout {
  long x, y, width;  // long: justification may move a corner at INT_MIN further
  bool vertical;
  long shift;  // the bitmap font's vertical text lies left of x
  void Map(long u, long v, long& sx, long& sy) const {
    if (!vertical) {
      sx = x + u, sy = y + v;
    } else {
      sx = x - shift + v, sy = y + width - 1 - u;
    }
  }
};

void BitmapText(const Layout& lay, const std::string& text, int size) {
  const internal::State& s = internal::S();
  const int color = s.color & 15;
  const int cell = 8 * size;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long u0 = static_cast<long>(i) * cell;
    // A clipped bitmap character shows whole or not at all.
    long ax1, ay1, ax2, ay2;
    lay.Map(u0, 0, ax1, ay1);
    lay.Map(u0 + cell - 1, cell - 1, ax2, ay2);
    if (s.view.clip) {
      const long l = std::min(ax1, ax2) + s.view.x1, r = std::max(ax1, ax2) + s.view.x1;
      const long t = std::min(ay1, ay2) + s.view.y1, b = std::max(ay1, ay2) + s.view.y1;
      if (l < s.cx1 || r > s.cx2 || t < s.cy1 || b > s.cy2) continue;
    }
    const std::uint8_t* glyph = &pc::fonts::k8x8[static_cast<unsigned char>(text[i]) * 8];
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx) {
        if (!(glyph[gy] & (0x80 >> gx))) continue;
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) {
            long px, py;
            lay.Map(u0 + gx * size + dx, gy * size + dy, px, py);
            internal::Plot(static_cast<int>(px), static_cast<int>(py), color);
          }
      }
  }
}

void StrokedText(const Layout& lay, const chr::Font& f, const std::string& text, Scale sc) {
  internal::State& s = internal::S();
  // Strokes are solid thin lines in copy mode whatever the line settings.
  const LineSettingsType saved_line = s.line;
  const std::uint16_t saved_pattern = s.line_pattern;
  const int saved_mode = s.write_mode;
  s.line.thickness = NormWidth;
  s.line_pattern = 0xFFFF;
  s.write_mode = CopyPut;
  long pen = 0;
  for (unsigned char ch : text) {
    const chr::Glyph* g = f.Find(ch);
    if (g == nullptr) continue;
    long cx = 0, cy = 0;
    for (const chr::Stroke& st : g->strokes) {
      long nx, ny;
      lay.Map(sc.Of(pen + st.x), sc.Of(f.cap - st.y), nx, ny);
      if (st.op == chr::Op::Draw)
        internal::DrawLine(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(nx),
                           static_cast<int>(ny));
      cx = nx, cy = ny;
    }
    pen += g->width;
  }
  s.line = saved_line;
  s.line_pattern = saved_pattern;
  s.write_mode = saved_mode;
}

}  // namespace

void OutTextXY(int x, int y, const std::string& text) {
  const TextSettingsType& t = internal::S().text;
  const int w = TextWidth(text), h = TextHeight(text);
  // Justification moves the layout's corner along u and v.
  long du = t.horiz == CenterText ? w / 2 : t.horiz == RightText ? w : 0;
  long dv = t.vert == CenterText ? h / 2 : t.vert == BottomText ? h : 0;
  Layout lay{x, y, w, t.direction == VertDir, F().current == nullptr ? 8 * t.charsize : 0};
  if (!lay.vertical) {
    lay.x -= du;
    lay.y -= dv;
  } else {
    lay.x -= dv;
    lay.y += du;
  }
  if (F().current == nullptr)
    BitmapText(lay, text, t.charsize);
  else
    StrokedText(lay, *F().current, text, ScaleOf(t));
}

void OutText(const std::string& text) {
  internal::State& s = internal::S();
  OutTextXY(s.x, s.y, text);
  if (s.text.direction == HorizDir && s.text.horiz == LeftText) s.x += TextWidth(text);
}

}  // namespace graph
