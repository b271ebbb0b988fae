#include "rip/rip_commands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "rip/graph.h"
#include "rip/rip_button.h"
#include "rip/rip_io.h"
#include "rip/rip_parser.h"
#include "rip/rip_text.h"

namespace rip {
namespace {

struct State {
  std::uint16_t RipColor = 0;           // outlives every scene
  std::vector<std::uint8_t> Clipboard;  // empty when it holds no image
  double bx[4] = {}, by[4] = {};        // control points of the curve being drawn
};
State state;

// The most a two-digit count names, and the closing point: a working buffer
// of one polygon command.
constexpr int kMaxPoints = 1295;
graph::PointType Points[kMaxPoints + 1];

constexpr unsigned kImageLimit = 65535;

// A directory search that allows every attribute.
constexpr std::uint8_t kAnyAttribute = pc::dos::kAttrReadOnly | pc::dos::kAttrHidden |
                                       pc::dos::kAttrSystem | pc::dos::kAttrVolume |
                                       pc::dos::kAttrDirectory | pc::dos::kAttrArchive;

graph::PointType BezierPoint(double t) {
  const double u = 1 - t;
  const auto at = [&](const double* v) {
    return static_cast<int>(v[0] * u * u * u + 3 * v[1] * t * u * u + 3 * v[2] * t * t * u +
                            v[3] * t * t * t);
  };
  return {at(state.bx), at(state.by)};
}

// Header width and height promise this many bytes of header and pixels.
std::size_t PromisedBytes(std::span<const std::uint8_t> image) {
  const std::size_t w = (image[0] | (image[1] << 8)) + 1, h = (image[2] | (image[3] << 8)) + 1;
  return 4 + 4 * ((w + 7) / 8) * h;
}

// Icons are looked up like DOS files, but a wildcard or a directory is no icon.
bool IconExists(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) return false;
  pc::dos::SearchRec rec;
  if (pc::dos::FindFirst(name, kAnyAttribute, rec) != pc::dos::Error::kNone) return false;
  return (rec.attr & (pc::dos::kAttrDirectory | pc::dos::kAttrVolume)) == 0;
}

void IconNotFound(int x, int y, const std::string& name) {
  graph::TextSettingsType text;
  graph::GetTextSettings(text);
  const int color = graph::GetColor();
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::SetColor(15);
  graph::OutTextXY(x, y, name);
  graph::OutTextXY(x, y + graph::TextHeight(name), "not found");
  graph::SetColor(color);
  graph::SetTextStyle(text.font, text.direction, text.charsize);
}

void SetPaletteAll(const RipCommand& c) {
  graph::PaletteType palette;
  palette.size = 16;
  for (int k = 0; k < 16; ++k) palette.colors[k] = static_cast<std::int8_t>(c.args[k] & 0xFF);
  graph::SetAllPalette(palette);
}

void SetPattern(const RipCommand& c) {
  std::uint8_t rows[8];
  for (int k = 0; k < 8; ++k) rows[k] = static_cast<std::uint8_t>(c.args[k] & 0xFF);
  graph::SetFillPattern(rows, c.args[8]);
}

}  // namespace

bool ReadRipIcon(const std::string& name, std::vector<std::uint8_t>& icon) {
  if (!IconExists(name)) return false;
  const bool fits = ReadWholeFile(name, kImageLimit, icon);
  return fits && icon.size() >= 4 && icon.size() >= PromisedBytes(icon);
}

void EmptyClipboard() { std::vector<std::uint8_t>().swap(state.Clipboard); }
std::span<const std::uint8_t> Clipboard() { return state.Clipboard; }
std::uint16_t RipColor() { return state.RipColor; }
void ResetRipCommands() {
  state = State{};
  ResetButtons();
  ResetTextWindow();
}

bool FileExists(const std::string& name) {
  pc::dos::SearchRec rec;
  return pc::dos::FindFirst(name, kAnyAttribute, rec) == pc::dos::Error::kNone;
}

void ResetRipWindows() {
  graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), true);
  graph::ClearDevice();
  EmptyClipboard();
  ResetTextWindow();
}

void DrawRipPolygon(std::string_view command, bool fill, bool close, int count) {
  if (count <= 0) return;
  // Points cut off with the end of the text are left out rather than read
  // as (0, 0): a figure of fewer than two points left is not drawn.
  if (const int present = RipPointsPresent(command); present < count) {
    if (present < 2) return;
    count = present;
  }
  count = std::min(count, kMaxPoints);
  for (int i = 1; i <= count; ++i) {
    const RipPoint p = RipPolygonPoint(command, i);
    Points[i - 1] = {p.x, p.y};
  }
  int n = count;
  if (close) Points[n++] = Points[0];
  if (fill)
    graph::FillPoly(n, Points);
  else
    graph::DrawPoly(n, Points);
}

void DrawBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int count) {
  if (count <= 0) return;
  double* bx = state.bx;
  double* by = state.by;
  bx[0] = x1, bx[1] = x2, bx[2] = x3, bx[3] = x4;
  by[0] = y1, by[1] = y2, by[2] = y3, by[3] = y4;
  const double step = 1.0 / count;
  graph::MoveTo(x1, y1);
  for (double t = 0; t < 1; t += step) {
    const graph::PointType p = BezierPoint(t);
    graph::LineTo(p.x, p.y);
  }
  graph::LineTo(x4, y4);
}

void CaptureClipboard(int x0, int y0, int x1, int y1) {
  EmptyClipboard();
  const unsigned size = graph::ImageSize(x0, y0, x1, y1);
  if (size == 0) return;  // too large to hold: the clipboard stays empty
  state.Clipboard.assign(size, 0);
  graph::GetImage(x0, y0, x1, y1, state.Clipboard);
}

// Whole bytes of the planes: the columns widen to multiples of 8, but the
// right edge stops at the screen's last column.
void CopyRipRegion(int x0, int y0, int x1, int y1, int dest_y) {
  if (x0 % 8 != 0) x0 = x0 / 8 * 8;
  if (x1 % 8 != 0) x1 = std::min((x1 + 8) / 8 * 8, graph::GetMaxX());
  const unsigned size = graph::ImageSize(x0, y0, x1, y1);
  if (size == 0) return;
  std::vector<std::uint8_t> buffer(size);
  graph::GetImage(x0, y0, x1, y1, buffer);
  graph::PutImage(x0, dest_y, buffer, graph::CopyPut);
}

void LoadRipIcon(int x, int y, int mode, int clipboard_flag, const std::string& name) {
  if (!IconExists(name)) {
    if (clipboard_flag == 1) EmptyClipboard();
    IconNotFound(x, y, name);
    return;
  }
  std::vector<std::uint8_t> icon;
  const bool fits = ReadWholeFile(name, kImageLimit, icon);
  // Short or oversized icons draw nothing; a clipboard asked for stays empty.
  if (!fits || icon.size() < 4 || icon.size() < PromisedBytes(icon)) {
    if (clipboard_flag == 1) EmptyClipboard();
    return;
  }
  graph::PutImage(x, y, icon, mode);
  if (clipboard_flag == 1) state.Clipboard.swap(icon);
}

namespace {

// --- the command table --------------------------------------------------------
// One handler per op. It gets the parsed command and the command's text,
// from which the polygon commands read their points.
using Handler = void (*)(const RipCommand& c, std::string_view command);
using Handlers = std::array<Handler, static_cast<std::size_t>(RipOp::Button) + 1>;

constexpr std::size_t Slot(RipOp op) { return static_cast<std::size_t>(op); }

// Modes, colours, patterns, the font and the view port.
constexpr void AddSettings(Handlers& h) {
  using C = const RipCommand&;
  using T = std::string_view;
  h[Slot(RipOp::ResetWindows)] = [](C, T) { ResetRipWindows(); };
  h[Slot(RipOp::WriteMode)] = [](C c, T) { graph::SetWriteMode(c.args[0]); };
  h[Slot(RipOp::FillStyle)] = [](C c, T) { graph::SetFillStyle(c.args[0], c.args[1]); };
  h[Slot(RipOp::EraseView)] = [](C, T) { graph::ClearViewPort(); };
  h[Slot(RipOp::ViewPort)] = [](C c, T) {
    graph::SetViewPort(c.args[0], c.args[1], c.args[2], c.args[3], true);
  };
  h[Slot(RipOp::Color)] = [](C c, T) {
    state.RipColor = static_cast<std::uint16_t>(c.args[0]);
    graph::SetColor(c.args[0]);
  };
  h[Slot(RipOp::FontStyle)] = [](C c, T) { graph::SetTextStyle(c.args[0], c.args[1], c.args[2]); };
  h[Slot(RipOp::FillPattern)] = [](C c, T) { SetPattern(c); };
  h[Slot(RipOp::SetPalette)] = [](C c, T) { SetPaletteAll(c); };
  h[Slot(RipOp::OnePalette)] = [](C c, T) {
    graph::SetPalette(c.args[0], static_cast<std::int8_t>(c.args[1] & 0xFF));
  };
  h[Slot(RipOp::LineStyle)] = [](C c, T) {
    graph::SetLineStyle(c.args[0], static_cast<std::uint16_t>(c.args[1]), c.args[2]);
  };
}

// Text, pixels, lines, curves, figures and fills.
constexpr void AddDrawing(Handlers& h) {
  using C = const RipCommand&;
  using T = std::string_view;
  h[Slot(RipOp::TextXY)] = [](C c, T) {
    // A terminal leaves the graphics position after the text for T.
    if (pc::config().rip_terminal) {
      graph::MoveTo(c.args[0], c.args[1]);
      graph::OutText(std::string(c.text));
    } else {
      graph::OutTextXY(c.args[0], c.args[1], std::string(c.text));
    }
  };
  h[Slot(RipOp::Pixel)] = [](C c, T) { graph::PutPixel(c.args[0], c.args[1], state.RipColor); };
  h[Slot(RipOp::Line)] = [](C c, T) { graph::Line(c.args[0], c.args[1], c.args[2], c.args[3]); };
  h[Slot(RipOp::Rectangle)] = [](C c, T) {
    graph::Rectangle(c.args[0], c.args[1], c.args[2], c.args[3]);
  };
  h[Slot(RipOp::Bar)] = [](C c, T) { graph::Bar(c.args[0], c.args[1], c.args[2], c.args[3]); };
  h[Slot(RipOp::Circle)] = [](C c, T) { graph::Circle(c.args[0], c.args[1], c.args[2]); };
  h[Slot(RipOp::Arc)] = [](C c, T) {
    graph::Arc(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
  };
  h[Slot(RipOp::PieSlice)] = [](C c, T) {
    graph::PieSlice(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
  };
  h[Slot(RipOp::OvalPieSlice)] = [](C c, T) {
    graph::Sector(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]);
  };
  h[Slot(RipOp::FilledOval)] = [](C c, T) {
    graph::FillEllipse(c.args[0], c.args[1], c.args[2], c.args[3]);
  };
  h[Slot(RipOp::Oval)] = [](C c, T) {
    graph::Ellipse(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]);
  };
  h[Slot(RipOp::Polygon)] = [](C c, T t) { DrawRipPolygon(t, false, true, c.args[0]); };
  h[Slot(RipOp::FillPolygon)] = [](C c, T t) { DrawRipPolygon(t, true, true, c.args[0]); };
  h[Slot(RipOp::Polyline)] = [](C c, T t) { DrawRipPolygon(t, false, false, c.args[0]); };
  h[Slot(RipOp::Bezier)] = [](C c, T) {
    const auto& a = c.args;
    DrawBezier(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  };
  h[Slot(RipOp::Fill)] = [](C c, T) { graph::FloodFill(c.args[0], c.args[1], c.args[2]); };
}

// The clipboard, icons and copies of the screen.
constexpr void AddImages(Handlers& h) {
  using C = const RipCommand&;
  using T = std::string_view;
  h[Slot(RipOp::GetImage)] = [](C c, T) {
    CaptureClipboard(c.args[0], c.args[1], c.args[2], c.args[3]);
  };
  h[Slot(RipOp::PutImage)] = [](C c, T) {
    if (!state.Clipboard.empty()) graph::PutImage(c.args[0], c.args[1], state.Clipboard, c.args[2]);
  };
  h[Slot(RipOp::LoadIcon)] = [](C c, T) {
    LoadRipIcon(c.args[0], c.args[1], c.args[2], c.args[3], std::string(c.text));
  };
  h[Slot(RipOp::CopyRegion)] = [](C c, T) {
    CopyRipRegion(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
  };
}

// What a RIPscrip terminal adds: the text window, text at the graphics
// position and buttons.
constexpr void AddTerminal(Handlers& h) {
  using C = const RipCommand&;
  using T = std::string_view;
  h[Slot(RipOp::TextWindow)] = [](C c, T) {
    const auto& a = c.args;
    SetTextWindow(a[0], a[1], a[2], a[3], a[4], a[5]);
  };
  h[Slot(RipOp::EraseWindow)] = [](C, T) { EraseTextWindow(); };
  h[Slot(RipOp::GotoXY)] = [](C c, T) { TextGotoXY(c.args[0], c.args[1]); };
  h[Slot(RipOp::Home)] = [](C, T) { TextHome(); };
  h[Slot(RipOp::EraseEol)] = [](C, T) { EraseTextEol(); };
  h[Slot(RipOp::Move)] = [](C c, T) { graph::MoveTo(c.args[0], c.args[1]); };
  h[Slot(RipOp::Text)] = [](C c, T) { graph::OutText(std::string(c.text)); };
  h[Slot(RipOp::ButtonStyle)] = [](C c, T) { SetButtonStyle(c); };
  h[Slot(RipOp::Button)] = [](C c, T) { DrawButton(c); };
}

constexpr Handlers kHandlers = [] {
  Handlers h{};
  h.fill([](const RipCommand&, std::string_view) {});  // None
  AddSettings(h);
  AddDrawing(h);
  AddImages(h);
  AddTerminal(h);
  return h;
}();

}  // namespace

void ExecuteRipCommand(std::string_view command) {
  const RipCommand c = ParseRipCommand(command);
  // Without the terminal the ops it adds are read and left undone.
  if (IsTerminalOp(c.op) && !pc::config().rip_terminal) return;
  kHandlers[Slot(c.op)](c, command);
}

}  // namespace rip
