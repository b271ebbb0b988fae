// The graphics surface: start and end, result codes, settings, palette,
// viewport and image buffers. Shapes are in graph_draw.cpp, text in
// graph_text.cpp.
#include <algorithm>
#include <cstring>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/ports.h"
#include "pc/video/video.h"
#include "rip/graph_internal.h"

namespace graph {
using internal::Fail;
using internal::S;
using internal::State;

namespace {

constexpr std::int8_t kDefaultPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                             56, 57, 58, 59, 60, 61, 62, 63};

// The driver held inside the program: a stand-in image that only needs to
// be recognised again when it is registered.
constexpr std::uint8_t kDriverImage[] = {'p', 'k', 8,   8,   'B', 'G', 'I', ' ', 'D', 'e', 'v',
                                         'i', 'c', 'e', ' ', 'D', 'r', 'i', 'v', 'e', 'r', ' ',
                                         '(', 'E', 'G', 'A', 'V', 'G', 'A', ')', 0x1A};

void WriteAttribute(int index, int value) {
  pc::In(pc::video::kInputStatus);  // the attribute controller's flip-flop to "index"
  pc::Out(pc::video::kAttributePort, static_cast<std::uint8_t>(index));
  pc::Out(pc::video::kAttributePort, static_cast<std::uint8_t>(value & 0x3F));
  pc::Out(pc::video::kAttributePort, 0x20);  // palette address source on: the screen shows again
}

const char* DriverFile(int driver) {
  switch (driver) {
    case CGA:
    case MCGA:
      return "CGA.BGI";
    case EGA:
    case EGA64:
    case EGAMono:
    case VGA:
      return "EGAVGA.BGI";
    case IBM8514:
      return "IBM8514.BGI";
    case HercMono:
      return "HERC.BGI";
    case ATT400:
      return "ATT.BGI";
    case PC3270:
      return "PC3270.BGI";
  }
  return "";
}

}  // namespace

std::span<const std::uint8_t> EgaVgaDriver() { return kDriverImage; }

int RegisterBGIdriver(std::span<const std::uint8_t> image) {
  if (image.size() == sizeof kDriverImage && std::equal(image.begin(), image.end(), kDriverImage)) {
    S().driver_registered = true;
    return VGA;
  }
  Fail(grInvalidDriver);
  return grInvalidDriver;
}

void DetectGraph(int& driver, int& mode) {
  switch (pc::config().adapter) {
    case pc::Adapter::Vga:
      driver = VGA;
      mode = VGAHi;
      break;
    case pc::Adapter::Ega:
      driver = EGA;
      mode = EGAHi;
      break;
    case pc::Adapter::Cga:
      driver = CGA;
      mode = CGAHi;
      break;
  }
}

void InitGraph(int& driver, int& mode, const std::string& path) {
  State& s = S();
  s.file_name.clear();
  auto fail = [&](int code) {
    s.result = code;
    driver = code;
  };
  if (driver == Detect) DetectGraph(driver, mode);
  if (driver < 0 || driver > PC3270) return fail(grInvalidDriver);
  const bool ega_class = driver == EGA || driver == EGA64 || driver == EGAMono || driver == VGA;
  if (!ega_class || !s.driver_registered) {
    // Only the built-in driver exists; a driver file on disk cannot be run.
    s.file_name = DriverFile(driver);
    const std::string name = path.empty() ? s.file_name : path + "\\" + s.file_name;
    const pc::dos::Result<int> h = pc::dos::Open(name);
    if (!h) return fail(grFileNotFound);
    static_cast<void>(pc::dos::Close(*h));
    return fail(grInvalidDriver);
  }
  if (!pc::video::IsVgaOrEga()) return fail(grNotDetected);
  const bool med = (driver == VGA && mode == VGAMed) || (driver == EGA && mode == EGAHi);
  if (!med) return fail(grInvalidMode);

  if (!s.active) s.previous_mode = pc::video::Mode();
  s.path = path;
  pc::video::SetMode(pc::video::kModeEga);
  s.active = true;
  GraphDefaults();
  s.result = grOk;
}

int GraphResult() {
  const int r = S().result;
  S().result = grOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  const std::string& file = S().file_name;
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (" + file + ")";
    case grInvalidDriver:
      return "Invalid device driver file (" + file + ")";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found (" + file + ")";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file (" + file + ")";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version";
  }
  return "Graphics error (" + std::to_string(code) + ")";
}

void GraphDefaults() {
  State& s = S();
  SetViewPort(0, 0, internal::kWidth - 1, internal::kHeight - 1, true);
  for (int i = 0; i < 16; ++i) {
    s.palette[i] = kDefaultPalette[i];
    WriteAttribute(i, kDefaultPalette[i]);
  }
  s.bk_color = Black;
  s.color = GetMaxColor();
  std::memset(s.user_fill, 0xFF, sizeof s.user_fill);
  s.fill = {SolidFill, GetMaxColor()};
  s.line = {SolidLn, 0, NormWidth};
  s.line_pattern = 0xFFFF;
  s.text = {};
  internal::ResetFonts();
  s.write_mode = CopyPut;
  s.x = s.y = 0;
}

void CloseGraph() {
  State& s = S();
  internal::ReleaseFonts();
  if (!s.active) return;
  s.active = false;
  pc::video::SetMode(s.previous_mode);
}

// --- screen and viewport -----------------------------------------------------

void ClearDevice() {
  State& s = S();
  const int bk = s.bk_color;
  for (int p = 0; p < 4; ++p)
    std::memset(internal::Plane(p), (bk & (1 << p)) ? 0xFF : 0x00,
                internal::kBytesPerRow * internal::kHeight);
  s.x = s.y = 0;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x2 < x1 || y2 < y1)
    return Fail(grError);
  State& s = S();
  s.view = {x1, y1, x2, y2, clip};
  if (clip) {
    s.cx1 = x1, s.cy1 = y1, s.cx2 = x2, s.cy2 = y2;
  } else {
    s.cx1 = 0, s.cy1 = 0, s.cx2 = internal::kWidth - 1, s.cy2 = internal::kHeight - 1;
  }
  s.x = s.y = 0;
}

void GetViewSettings(ViewPortType& view) { view = S().view; }

void ClearViewPort() {
  State& s = S();
  const ViewPortType& v = s.view;
  for (int ay = v.y1; ay <= v.y2; ++ay)
    for (int ax = v.x1; ax <= v.x2; ++ax) internal::Set(ax, ay, s.bk_color);
  s.x = s.y = 0;
}

int GetMaxX() { return internal::kWidth - 1; }
int GetMaxY() { return internal::kHeight - 1; }
int GetMaxColor() { return MaxColors; }

// --- current position -----------------------------------------------------------

void MoveTo(int x, int y) { S().x = x, S().y = y; }
void MoveRel(int dx, int dy) { S().x += dx, S().y += dy; }
int GetX() { return S().x; }
int GetY() { return S().y; }

// --- pixels ---------------------------------------------------------------------

void PutPixel(int x, int y, int color) { internal::Plot(x, y, color & 15); }

int GetPixel(int x, int y) {
  const State& s = S();
  const int ax = x + s.view.x1, ay = y + s.view.y1;
  if (ax < 0 || ay < 0 || ax >= internal::kWidth || ay >= internal::kHeight) return 0;
  return internal::Get(ax, ay);
}

// --- settings -------------------------------------------------------------------

void SetColor(int color) { S().color = color & 0xFF; }
int GetColor() { return S().color; }

void SetBkColor(int color) {
  if (color < 0 || color > 15) return Fail(grError);
  S().bk_color = color;
}
int GetBkColor() { return S().bk_color; }

void SetWriteMode(int mode) { S().write_mode = mode == XORPut ? XORPut : CopyPut; }

void SetLineStyle(int style, std::uint16_t pattern, int thickness) {
  if (style < 0 || style > UserBitLn || thickness < 0 || thickness > ThickWidth)
    return Fail(grError);
  static constexpr std::uint16_t kPatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  State& s = S();
  s.line = {style, pattern, thickness};
  s.line_pattern = style == UserBitLn ? pattern : kPatterns[style];
}

void GetLineSettings(LineSettingsType& line) { line = S().line; }

void SetFillStyle(int pattern, int color) {
  if (pattern < 0 || pattern > CloseDotFill) return Fail(grError);
  S().fill = {pattern, color & 0xFF};
}

void SetFillPattern(const std::uint8_t pattern[8], int color) {
  if (color < 0 || color > 15) return Fail(grError);
  State& s = S();
  std::memcpy(s.user_fill, pattern, 8);
  s.fill = {UserFill, color};
}

void GetFillSettings(FillSettingsType& fill) { fill = S().fill; }

void SetPalette(int index, int value) {
  const auto v = static_cast<std::int8_t>(value);
  if (index < 0 || index > 15 || v < 0) return Fail(grError);
  S().palette[index] = v;
  WriteAttribute(index, v);
  if (index == 0) S().bk_color = 0;
}

void SetAllPalette(const PaletteType& palette) {
  const int n = std::min<int>(palette.size, 16);
  for (int i = 0; i < n; ++i) {
    const std::int8_t v = palette.colors[i];
    if (v < 0) continue;
    S().palette[i] = v;
    WriteAttribute(i, v);
    if (i == 0) S().bk_color = 0;
  }
}

void GetPalette(PaletteType& palette) {
  palette.size = 16;
  std::memcpy(palette.colors, S().palette, 16);
}

// --- images ----------------------------------------------------------------------

namespace {

constexpr unsigned kImageLimit = 65535;

// Bytes an image of w x h needs (header, pixels, two spare), 0 above the limit.
unsigned SizeOf(long w, long h) {
  if (w <= 0 || h <= 0) return 0;
  const unsigned long size = 4UL * ((w + 7) / 8) * h + 6;
  return size > kImageLimit ? 0 : static_cast<unsigned>(size);
}

}  // namespace

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  const long w = std::labs(static_cast<long>(x2) - x1) + 1,
             h = std::labs(static_cast<long>(y2) - y1) + 1;
  return SizeOf(w, h);
}

void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const unsigned size = ImageSize(x1, y1, x2, y2);
  if (size == 0 || buffer.size() < size - 2) return;
  const State& s = S();
  const int w = x2 - x1 + 1, h = y2 - y1 + 1, bpr = (w + 7) / 8;
  buffer[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  buffer[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  buffer[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  buffer[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  std::uint8_t* out = buffer.data() + 4;
  std::memset(out, 0, size - 6);
  for (int r = 0; r < h; ++r) {
    const long ay = static_cast<long>(y1) + r + s.view.y1;
    for (int c = 0; c < w; ++c) {
      const long ax = static_cast<long>(x1) + c + s.view.x1;
      if (ax < 0 || ay < 0 || ax >= internal::kWidth || ay >= internal::kHeight) continue;
      const int color = internal::Get(static_cast<int>(ax), static_cast<int>(ay));
      const std::uint8_t bit = 0x80 >> (c & 7);
      for (int p = 0; p < 4; ++p)
        if (color & (1 << p)) out[(r * 4 + (3 - p)) * bpr + c / 8] |= bit;
    }
  }
}

void PutImage(int x, int y, std::span<const std::uint8_t> buffer, int mode) {
  if (buffer.size() < 4 || mode < CopyPut || mode > NotPut) return;
  const int w = (buffer[0] | (buffer[1] << 8)) + 1, h = (buffer[2] | (buffer[3] << 8)) + 1;
  const unsigned size = SizeOf(w, h);
  if (size == 0 || buffer.size() < size - 2) return;
  const State& s = S();
  const long ax = static_cast<long>(x) + s.view.x1, ay = static_cast<long>(y) + s.view.y1;
  if (ax < 0 || ay < 0 || ax + w - 1 > GetMaxX() || ay > GetMaxY()) return;
  const int bpr = (w + 7) / 8;
  const int rows = static_cast<int>(std::min<long>(h, internal::kHeight - ay));
  const std::uint8_t* in = buffer.data() + 4;
  for (int r = 0; r < rows; ++r) {
    const int py = static_cast<int>(ay) + r;
    for (int c = 0; c < w; ++c) {
      const std::uint8_t bit = 0x80 >> (c & 7);
      int src = 0;
      for (int p = 0; p < 4; ++p)
        if (in[(r * 4 + (3 - p)) * bpr + c / 8] & bit) src |= 1 << p;
      const int px = static_cast<int>(ax) + c;
      int dst = src;
      switch (mode) {
        case XORPut:
          dst = internal::Get(px, py) ^ src;
          break;
        case OrPut:
          dst = internal::Get(px, py) | src;
          break;
        case AndPut:
          dst = internal::Get(px, py) & src;
          break;
        case NotPut:
          dst = ~src & 15;
          break;
      }
      internal::Set(px, py, dst);
    }
  }
}

}  // namespace graph
