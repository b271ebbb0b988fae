#include "rip/rip_commands.h"

#include <algorithm>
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

// What a RIPscrip terminal adds: the text window, text at the graphics
// position and buttons.
void ExecuteTerminalCommand(const RipCommand& c) {
  const auto& a = c.args;
  switch (c.op) {
    case RipOp::TextWindow:
      return SetTextWindow(a[0], a[1], a[2], a[3], a[4], a[5]);
    case RipOp::EraseWindow:
      return EraseTextWindow();
    case RipOp::GotoXY:
      return TextGotoXY(a[0], a[1]);
    case RipOp::Home:
      return TextHome();
    case RipOp::EraseEol:
      return EraseTextEol();
    case RipOp::Move:
      return graph::MoveTo(a[0], a[1]);
    case RipOp::Text:
      return graph::OutText(std::string(c.text));
    case RipOp::ButtonStyle:
      return SetButtonStyle(c);
    case RipOp::Button:
      return DrawButton(c);
    default:
      return;
  }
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

void ExecuteRipCommand(std::string_view command) {
  const RipCommand c = ParseRipCommand(command);
  if (IsTerminalOp(c.op)) {
    if (pc::config().rip_terminal) ExecuteTerminalCommand(c);
    return;
  }
  const auto& a = c.args;
  switch (c.op) {
    case RipOp::None:
      break;
    case RipOp::ResetWindows:
      ResetRipWindows();
      break;
    case RipOp::WriteMode:
      graph::SetWriteMode(a[0]);
      break;
    case RipOp::FillStyle:
      graph::SetFillStyle(a[0], a[1]);
      break;
    case RipOp::EraseView:
      graph::ClearViewPort();
      break;
    case RipOp::ViewPort:
      graph::SetViewPort(a[0], a[1], a[2], a[3], true);
      break;
    case RipOp::Color:
      state.RipColor = static_cast<std::uint16_t>(a[0]);
      graph::SetColor(a[0]);
      break;
    case RipOp::FontStyle:
      graph::SetTextStyle(a[0], a[1], a[2]);
      break;
    case RipOp::FillPattern:
      SetPattern(c);
      break;
    case RipOp::SetPalette:
      SetPaletteAll(c);
      break;
    case RipOp::TextXY:
      // A terminal leaves the graphics position after the text for T.
      if (pc::config().rip_terminal) {
        graph::MoveTo(a[0], a[1]);
        graph::OutText(std::string(c.text));
      } else {
        graph::OutTextXY(a[0], a[1], std::string(c.text));
      }
      break;
    case RipOp::Fill:
      graph::FloodFill(a[0], a[1], a[2]);
      break;
    case RipOp::Circle:
      graph::Circle(a[0], a[1], a[2]);
      break;
    case RipOp::Bar:
      graph::Bar(a[0], a[1], a[2], a[3]);
      break;
    case RipOp::Arc:
      graph::Arc(a[0], a[1], a[2], a[3], a[4]);
      break;
    case RipOp::PieSlice:
      graph::PieSlice(a[0], a[1], a[2], a[3], a[4]);
      break;
    case RipOp::OvalPieSlice:
      graph::Sector(a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case RipOp::Line:
      graph::Line(a[0], a[1], a[2], a[3]);
      break;
    case RipOp::Rectangle:
      graph::Rectangle(a[0], a[1], a[2], a[3]);
      break;
    case RipOp::FilledOval:
      graph::FillEllipse(a[0], a[1], a[2], a[3]);
      break;
    case RipOp::Oval:
      graph::Ellipse(a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case RipOp::Polygon:
      DrawRipPolygon(command, false, true, a[0]);
      break;
    case RipOp::FillPolygon:
      DrawRipPolygon(command, true, true, a[0]);
      break;
    case RipOp::Polyline:
      DrawRipPolygon(command, false, false, a[0]);
      break;
    case RipOp::Pixel:
      graph::PutPixel(a[0], a[1], state.RipColor);
      break;
    case RipOp::OnePalette:
      graph::SetPalette(a[0], static_cast<std::int8_t>(a[1] & 0xFF));
      break;
    case RipOp::LineStyle:
      graph::SetLineStyle(a[0], static_cast<std::uint16_t>(a[1]), a[2]);
      break;
    case RipOp::Bezier:
      DrawBezier(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      break;
    case RipOp::GetImage:
      CaptureClipboard(a[0], a[1], a[2], a[3]);
      break;
    case RipOp::PutImage:
      if (!state.Clipboard.empty()) graph::PutImage(a[0], a[1], state.Clipboard, a[2]);
      break;
    case RipOp::LoadIcon:
      LoadRipIcon(a[0], a[1], a[2], a[3], std::string(c.text));
      break;
    case RipOp::CopyRegion:
      CopyRipRegion(a[0], a[1], a[2], a[3], a[4]);
      break;
    default:
      break;
  }
}

}  // namespace rip
