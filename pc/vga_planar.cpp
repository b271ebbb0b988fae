// Mode 10h planes: first version with the map mask and read map select.
#include "pc/vga_planar.h"

#include "pc/video.h"

namespace pc::vga_planar {
namespace {
std::uint8_t seq_index = 0, map_mask = 0x0F;
std::uint8_t gc_index = 0, read_map = 0;
}  // namespace

void Reset() {
  map_mask = 0x0F;
  read_map = 0;
}

std::uint8_t Read(std::uint32_t offset) {
  return video::Vram()[read_map * video::kPlaneBytes + (offset & 0xFFFF)];
}

void Write(std::uint32_t offset, std::uint8_t value) {
  for (int p = 0; p < 4; ++p)
    if (map_mask & (1 << p)) video::Vram()[p * video::kPlaneBytes + (offset & 0xFFFF)] = value;
}

std::uint8_t PortIn(std::uint16_t port) {
  switch (port) {
    case 0x3C4: return seq_index;
    case 0x3C5: return seq_index == 2 ? map_mask : 0;
    case 0x3CE: return gc_index;
    case 0x3CF: return gc_index == 4 ? read_map : 0;
  }
  return 0xFF;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C4: seq_index = value; break;
    case 0x3C5: if (seq_index == 2) map_mask = value & 0x0F; break;
    case 0x3CE: gc_index = value; break;
    case 0x3CF: if (gc_index == 4) read_map = value & 3; break;
  }
}

void Teletype(std::uint8_t, std::uint8_t) {}

}  // namespace pc::vga_planar
