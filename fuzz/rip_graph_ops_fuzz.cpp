// Random sequences of surface operations with random arguments: every call
// returns, nothing outside the four planes' visible area changes, and the
// settings stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/plane_guard.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"

namespace {

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
  // Mostly screen-sized numbers, sometimes extreme ones.
  int Coord() {
    const std::uint8_t kind = Byte();
    if (kind < 200) return Word() % 800 - 80;
    if (kind < 250) return Word();
    return kind & 1 ? 2147483647 - Byte() : -2147483647 + Byte();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = false;
  if (!started) {
    pc::ResetMachine();
    graph::RegisterBuiltIns();
    started = true;
  }
  int driver = graph::VGA, mode = graph::VGAMed;
  graph::InitGraph(driver, mode, "");
  fuzz::GuardPlanes();
  Reader in{data, size};
  std::vector<std::uint8_t> image;
  for (int ops = 0; in.n > 0 && ops < 64; ++ops) {
    const int op = in.Byte() % 30;
    const int a = in.Coord(), b = in.Coord(), c = in.Coord(), d = in.Coord();
    switch (op) {
      case 0:
        graph::Line(a, b, c, d);
        break;
      case 1:
        graph::Rectangle(a, b, c, d);
        break;
      case 2:
        graph::Bar(a, b, c, d);
        break;
      case 3:
        graph::Circle(a, b, c % 2000);
        break;
      case 4:
        graph::Arc(a, b, c, d, in.Word() % 2000);
        break;
      case 5:
        graph::PieSlice(a, b, c, d, in.Word() % 2000);
        break;
      case 6:
        graph::Ellipse(a, b, c, d, in.Word() % 2000, in.Word() % 2000);
        break;
      case 7:
        graph::FillEllipse(a, b, c % 2000, d % 2000);
        break;
      case 8:
        graph::Sector(a, b, c, d, in.Word() % 2000, in.Word() % 2000);
        break;
      case 9:
        graph::FloodFill(a, b, c);
        break;
      case 10:
        graph::PutPixel(a, b, c);
        break;
      case 11:
        graph::SetColor(a);
        break;
      case 12:
        graph::SetBkColor(a);
        break;
      case 13:
        graph::SetWriteMode(a);
        break;
      case 14:
        graph::SetLineStyle(a % 6, static_cast<std::uint16_t>(b), c % 5);
        break;
      case 15:
        graph::SetFillStyle(a % 14, b);
        break;
      case 16: {
        const std::uint8_t rows[8] = {in.Byte(), in.Byte(), in.Byte(), in.Byte(),
                                      in.Byte(), in.Byte(), in.Byte(), in.Byte()};
        graph::SetFillPattern(rows, a % 17);
        break;
      }
      case 17:
        graph::SetPalette(a % 18, b);
        break;
      case 18:
        graph::SetViewPort(a, b, c, d, in.Byte() & 1);
        break;
      case 19:
        graph::SetTextStyle(a % 12, b & 1, c % 12);
        break;
      case 20: {
        std::string text;
        for (int i = in.Byte() % 24; i > 0; --i) text.push_back(static_cast<char>(in.Byte()));
        graph::OutTextXY(a, b, text);
        graph::TextWidth(text);
        break;
      }
      case 21: {
        const int n = in.Byte() % 40;
        std::vector<graph::PointType> pts(n);
        for (auto& p : pts) p = {in.Coord(), in.Coord()};
        if (in.Byte() & 1)
          graph::FillPoly(n, pts.data());
        else
          graph::DrawPoly(n, pts.data());
        break;
      }
      case 22: {
        image.assign(graph::ImageSize(a, b, c, d), 0);
        graph::GetImage(a, b, c, d, image);
        break;
      }
      case 23:
        graph::PutImage(a, b, image, c % 7);
        break;
      case 24: {
        // A buffer with a header of its own, possibly lying about its size.
        std::vector<std::uint8_t> raw(in.Byte() * 4 + 4);
        for (auto& x : raw) x = in.Byte();
        graph::PutImage(a, b, raw, c % 6);
        break;
      }
      case 25:
        graph::MoveTo(a, b), graph::LineTo(c, d);
        break;
      case 26:
        graph::ClearViewPort();
        break;
      case 27:
        pc::video::Teletype(in.Byte(), in.Byte());
        break;
      case 28:
        graph::GraphDefaults();
        break;
      case 29:
        graph::SetTextJustify(a % 4, b % 4);
        break;
    }
    fuzz::CheckPlanes();
  }
  graph::GraphResult();
  graph::CloseGraph();
  return 0;
}
