#include "pc/ports.h"

#include <array>

namespace pc {
namespace {
struct Handlers {
  PortIn in = nullptr;
  PortOut out = nullptr;
};
std::array<Handlers, 65536>& Table() {
  static std::array<Handlers, 65536> table{};
  return table;
}
}  // namespace

void RegisterPorts(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out) {
  for (unsigned p = first; p <= last; ++p) Table()[p] = {in, out};
}
void UnregisterPorts(std::uint16_t first, std::uint16_t last) {
  for (unsigned p = first; p <= last; ++p) Table()[p] = {};
}
namespace {
std::uint64_t io_count = 0;
}  // namespace

std::uint64_t IoCount() { return io_count; }

std::uint8_t In(std::uint16_t port) {
  ++io_count;
  const auto& h = Table()[port];
  return h.in ? h.in(port) : 0xFF;
}
void Out(std::uint16_t port, std::uint8_t value) {
  ++io_count;
  const auto& h = Table()[port];
  if (h.out) h.out(port, value);
}
void OutW(std::uint16_t port, std::uint16_t value) {
  Out(port, static_cast<std::uint8_t>(value));
  Out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
