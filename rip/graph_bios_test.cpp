// The video services under the graphics surface in mode 10h: the planar
// write modes through A000h and the ports, and the BIOS teletype with the
// console's BIOS output path.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "pc/config.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/video/fonts.h"
#include "pc/video/video.h"

namespace {

using pc::video::kPlaneBytes;

// The planes lie one after another in Vram(), kPlaneBytes apart, so this sees the stored byte
// itself, whatever read mode or plane is selected, and leaves the latches alone.
std::uint8_t PlaneByte(int p, int offset) { return pc::video::Vram()[p * kPlaneBytes + offset]; }

// The index goes out first because a write to 3CFh lands in the register last selected through
// 3CEh.
void Gc(int index, int value) {
  pc::Out(0x3CE, static_cast<std::uint8_t>(index));
  pc::Out(0x3CF, static_cast<std::uint8_t>(value));
}
void MapMask(int value) {
  pc::Out(0x3C4, 2);
  pc::Out(0x3C5, static_cast<std::uint8_t>(value));
}

class Planar : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::config() = pc::Config{};
    pc::ResetMachine();
    pc::video::SetMode(pc::video::kModeEga);
  }
  // Planes at offset 0 set to a, b, c, d.
  void Fill(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t v[4] = {a, b, c, d};
    for (int p = 0; p < 4; ++p) pc::video::Vram()[p * kPlaneBytes] = v[p];
  }
};

// Every row sets all the registers it depends on, so no case inherits from the one before. Two
// worked rows: with bit mask 0Fh, plane 0 keeps the high half of 11h and takes the low half of
// FFh, giving 1Fh; in mode 2, value 6 has bits 1 and 2 set, so under mask F0h plane 1 turns from
// 22h to F2h while plane 0 drops from 11h to 01h.
TEST_F(Planar, WriteModesAndFunctions) {
  struct Case {
    const char* what;
    int mode, set_reset, enable, rotate, bit_mask, map_mask;
    std::uint8_t value;
    std::uint8_t expect[4];
  } cases[] = {
      {"mode 0 plain", 0, 0, 0, 0x00, 0xFF, 0x0F, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
      {"mode 0 map mask", 0, 0, 0, 0x00, 0xFF, 0x05, 0x5A, {0x5A, 0x22, 0x5A, 0x44}},
      {"mode 0 set/reset", 0, 0x09, 0x0F, 0x00, 0xFF, 0x0F, 0x00, {0xFF, 0x00, 0x00, 0xFF}},
      {"mode 0 partial enable", 0, 0x01, 0x03, 0x00, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
      {"mode 0 bit mask", 0, 0, 0, 0x00, 0x0F, 0x0F, 0xFF, {0x1F, 0x2F, 0x3F, 0x4F}},
      {"mode 0 rotate", 0, 0, 0, 0x01, 0xFF, 0x0F, 0x01, {0x80, 0x80, 0x80, 0x80}},
      {"mode 0 AND", 0, 0, 0, 0x08, 0xFF, 0x0F, 0x30, {0x10, 0x20, 0x30, 0x00}},
      {"mode 0 OR", 0, 0, 0, 0x10, 0xFF, 0x0F, 0x80, {0x91, 0xA2, 0xB3, 0xC4}},
      {"mode 0 XOR", 0, 0, 0, 0x18, 0xFF, 0x0F, 0xFF, {0xEE, 0xDD, 0xCC, 0xBB}},
      {"mode 1 latches", 1, 0, 0, 0x00, 0x00, 0x0F, 0x00, {0x11, 0x22, 0x33, 0x44}},
      {"mode 2 colour", 2, 0, 0, 0x00, 0xF0, 0x0F, 0x06, {0x01, 0xF2, 0xF3, 0x04}},
      {"mode 3 set/reset through value",
       3,
       0x0F,
       0,
       0x00,
       0xFF,
       0x0F,
       0x0F,
       {0x1F, 0x2F, 0x3F, 0x4F}},
  };
  for (const Case& c : cases) {
    Fill(0x11, 0x22, 0x33, 0x44);
    Gc(0, c.set_reset);
    Gc(1, c.enable);
    Gc(3, c.rotate);
    Gc(5, c.mode);
    Gc(8, c.bit_mask);
    MapMask(c.map_mask);
    // Masked-out bits and the AND, OR and XOR functions draw on the latches, not on memory, so
    // this read must come after Fill and before the write.
    pc::video::ReadA000(0);  // load the latches
    if (c.mode == 1) {
      // Offset 0 already holds the expected bytes, so only a copy to another offset proves that
      // the write happened.
      pc::video::WriteA000(1, 0);  // latches copied to another byte
      for (int p = 0; p < 4; ++p) EXPECT_EQ(PlaneByte(p, 1), c.expect[p]) << c.what;
      continue;
    }
    pc::video::WriteA000(0, c.value);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(PlaneByte(p, 0), c.expect[p]) << c.what << " plane " << p;
  }
}

TEST_F(Planar, ReadModes) {
  Fill(0xF0, 0xCC, 0xAA, 0x00);
  Gc(4, 2);
  EXPECT_EQ(pc::video::ReadA000(0), 0xAA);
  Gc(5, 0x08);  // read mode 1: where the colour is 3 (planes 0 and 1, not 2 or 3)
  Gc(2, 0x03);
  Gc(7, 0x0F);
  // F0h AND CCh gives C0h, where planes 0 and 1 are both set; dropping the bits set in plane 2
  // (AAh) leaves 40h.
  EXPECT_EQ(pc::video::ReadA000(0), 0x40);
  Gc(7, 0x03);  // planes 2 and 3 do not matter
  EXPECT_EQ(pc::video::ReadA000(0), 0xC0);
  Gc(5, 0);
  EXPECT_EQ((pc::In(0x3CE), pc::Out(0x3CE, 5), pc::In(0x3CF)), 0);
}

// Pixel colour of the graphics screen.
int Pixel(int x, int y) {
  // Plane p supplies bit p of the colour, and the leftmost pixel is a byte's high bit: x = 10 is
  // mask 20h of byte 1.
  int c = 0;
  for (int p = 0; p < 4; ++p)
    if (PlaneByte(p, y * 80 + x / 8) & (0x80 >> (x & 7))) c |= 1 << p;
  return c;
}

// Does the cell at (row, col) show glyph ch in colour?
bool CellShows(int row, int col, std::uint8_t ch, int color) {
  for (int r = 0; r < 14; ++r)
    for (int b = 0; b < 8; ++b) {
      // Pixels off the glyph must be colour 0, so a match also proves that nothing older shows
      // through; a space in colour 0 therefore means a blank cell.
      const bool on = pc::fonts::k8x14[ch * 14 + r] & (0x80 >> b);
      if (Pixel(col * 8 + b, row * 14 + r) != (on ? color : 0)) return false;
    }
  return true;
}

TEST_F(Planar, TeletypeDrawsAndMovesTheCursor) {
  pc::video::Teletype('A', 15);
  pc::video::Teletype('B', 4);
  EXPECT_TRUE(CellShows(0, 0, 'A', 15));
  EXPECT_TRUE(CellShows(0, 1, 'B', 4));
  int row, col;
  pc::video::GetCursorPos(row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 2);
  pc::video::Teletype(8, 15);  // backspace: back one, nothing drawn
  // C lands on the cell that held B, and the check passes only if B's pixels were erased.
  pc::video::Teletype('C', 2);
  EXPECT_TRUE(CellShows(0, 1, 'C', 2));
  pc::video::Teletype(13, 15);
  pc::video::Teletype(10, 15);
  pc::video::GetCursorPos(row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
  pc::video::Teletype(7, 15);  // bell draws nothing
  pc::video::GetCursorPos(row, col);
  EXPECT_EQ(col, 0);
  EXPECT_TRUE(CellShows(1, 0, ' ', 0));
  // Past the last column the cursor wraps to the next row.
  pc::video::SetCursorPos(5, 79);
  pc::video::Teletype('Z', 14);
  EXPECT_TRUE(CellShows(5, 79, 'Z', 14));
  pc::video::GetCursorPos(row, col);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(col, 0);
}

TEST_F(Planar, TeletypeScrollsTheWholeScreenUp) {
  pc::video::SetCursorPos(1, 3);
  pc::video::Teletype('Q', 9);
  pc::video::SetCursorPos(24, 0);
  pc::video::Teletype('L', 12);
  // A line feed on the last row, 24, scrolls instead of moving down: Q goes from row 1 to 0, L
  // from 24 to 23, and the cursor stays on row 24.
  pc::video::Teletype(10, 15);
  EXPECT_TRUE(CellShows(0, 3, 'Q', 9));
  EXPECT_TRUE(CellShows(23, 0, 'L', 12));
  EXPECT_TRUE(CellShows(24, 0, ' ', 0));
  int row, col;
  pc::video::GetCursorPos(row, col);
  EXPECT_EQ(row, 24);
}

TEST_F(Planar, ConsoleWritesThroughTheBiosWhenDirectVideoIsOff) {
  console::DirectVideo() = false;
  console::TextColor(15);
  console::WriteLn("Hi");
  console::Write("!");
  EXPECT_TRUE(CellShows(0, 0, 'H', 15));
  EXPECT_TRUE(CellShows(0, 1, 'i', 15));
  EXPECT_TRUE(CellShows(1, 0, '!', 15));
  // Put back for the tests that follow; EXPECT checks carry on after a failure, so this line is
  // still reached.
  console::DirectVideo() = true;
}

}  // namespace
