// One scene with every primitive, rendered as the display shows it and
// written to graph_scene.png in the temporary folder for review by eye.
// It also checks that a few landmarks of the scene came out as drawn.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/config.h"
#include "pc/program.h"
#include "pc/video/video.h"
#include "rip/graph.h"
#include "rip/graph_internal.h"

namespace {

using namespace graph;

bool WritePng(const char* path, const pc::video::Image& img) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y)
    png_write_row(png,
                  const_cast<png_bytep>(&img.rgb[static_cast<std::size_t>(y) * img.width * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

void DrawScene() {
  // Lines in every style, thin and thick, and an exclusive-or cross.
  for (int s = 0; s <= 4; ++s) {
    SetColor(9 + s);
    SetLineStyle(s, 0x3F0F, NormWidth);
    Line(10, 10 + s * 8, 150, 10 + s * 8);
    SetLineStyle(s, 0x3F0F, ThickWidth);
    Line(10, 60 + s * 8, 150, 60 + s * 8);
  }
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(15);
  Rectangle(160, 10, 300, 100);
  SetFillStyle(HatchFill, 2);
  Bar(170, 20, 290, 90);
  SetWriteMode(XORPut);
  SetColor(7);
  Line(160, 10, 300, 100);
  Line(160, 100, 300, 10);
  SetWriteMode(CopyPut);
  // Polygons.
  const PointType star[] = {{380, 10}, {400, 90}, {330, 40}, {430, 40}, {360, 90}};
  SetFillStyle(SlashFill, 14);
  SetColor(12);
  FillPoly(5, star);
  const PointType zig[] = {{450, 10}, {480, 90}, {510, 10}, {540, 90}, {570, 10}, {620, 90}};
  SetColor(11);
  DrawPoly(6, zig);
  // Circles, arcs, ellipses, sectors.
  SetColor(15);
  Circle(60, 160, 45);
  SetColor(10);
  Arc(60, 160, 45, 225, 35);
  SetFillStyle(LtBkSlashFill, 4);
  SetColor(13);
  PieSlice(170, 160, 30, 300, 45);
  SetColor(14);
  Ellipse(280, 160, 0, 270, 50, 25);
  SetFillStyle(XHatchFill, 3);
  SetColor(15);
  FillEllipse(400, 160, 50, 30);
  SetFillStyle(InterleaveFill, 5);
  Sector(530, 160, 200, 340, 60, 40);
  // A flood-filled ring.
  SetColor(6);
  Circle(60, 280, 50);
  Circle(60, 280, 25);
  SetFillStyle(CloseDotFill, 11);
  FloodFill(60 + 37, 280, 6);
  // Text: the bitmap font in two sizes and directions, the stroked fonts.
  SetColor(15);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(130, 215, "Default 8x8 font");
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(130, 228, "Size 2");
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(125, 215, "Vertical");
  const char* names[] = {"Triplex", "Small", "Sans serif", "Gothic"};
  for (int f = 1; f <= 4; ++f) {
    SetColor(8 + f);
    SetTextStyle(f, HorizDir, f == 2 ? 5 : 2);
    OutTextXY(130 + (f - 1) % 2 * 130, 250 + (f - 1) / 2 * 40, names[f - 1]);
  }
  SetColor(15);
  SetTextStyle(TriplexFont, VertDir, 1);
  OutTextXY(400, 210, "Up");
  // An image captured and put back in every mode.
  std::vector<std::uint8_t> buf(ImageSize(160, 10, 219, 49));
  GetImage(160, 10, 219, 49, buf);
  for (int m = 0; m <= 4; ++m) PutImage(430 + (m % 3) * 65, 215 + (m / 3) * 45, buf, m);
  // A clipped viewport.
  SetViewPort(520, 310, 630, 345, true);
  SetColor(12);
  SetFillStyle(SolidFill, 1);
  FillEllipse(50, 20, 90, 40);
  Circle(10, 10, 30);
}

TEST(GraphScene, EveryPrimitiveOnOneScreen) {
  pc::config() = pc::Config{};
  pc::ResetMachine();
  graph::internal::ResetSurface();
  RegisterBGIdriver(EgaVgaDriver());
  for (auto image : {GothicFontImage(), SansSerifFontImage(), SmallFontImage(), TriplexFontImage()})
    RegisterBGIfont(image);
  int driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  DrawScene();
  EXPECT_EQ(GraphResult(), grOk);

  pc::video::Frame frame;
  pc::video::CaptureFrame(frame, 0);
  pc::video::Image img;
  pc::video::RenderFrame(frame, img);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 350);
  const std::string shot = (std::filesystem::temp_directory_path() /
                            ("graph_scene_" + std::to_string(::getpid()) + ".png"))
                               .string();
  EXPECT_TRUE(WritePng(shot.c_str(), img)) << shot;
  const auto vram = pc::video::DumpVram(frame);
  ASSERT_EQ(vram.size(), 640u * 350u);
  EXPECT_EQ(vram[10 * 640 + 10], 9);     // solid line start
  EXPECT_EQ(vram[160 * 640 + 105], 15);  // circle's right edge
  EXPECT_EQ(vram[309 * 640 + 600], 0);   // above the clipped viewport
  EXPECT_EQ(vram[330 * 640 + 570], 1);   // inside the clipped filled ellipse
  CloseGraph();
}

}  // namespace
