#include "pc/ports.h"

#include <array>

namespace pc {
namespace {

struct Handlers {
  PortIn in = nullptr;
  PortOut out = nullptr;
  std::uint32_t owner = 0;
};
std::array<Handlers, 65536>& Table() {
  static std::array<Handlers, 65536> table{};
  return table;
}
std::uint32_t last_owner = 0;
std::uint64_t io_count = 0;

void Install(std::uint16_t first, std::uint16_t last, Handlers h) {
  for (unsigned p = first; p <= last; ++p) Table()[p] = h;
}

}  // namespace

PortRange::PortRange(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out)
    : first_(first), last_(last), owner_(++last_owner) {
  Install(first, last, {in, out, owner_});
}

PortRange::~PortRange() { Release(); }

PortRange::PortRange(PortRange&& other) noexcept
    : first_(other.first_), last_(other.last_), owner_(other.owner_) {
  other.owner_ = 0;
}

PortRange& PortRange::operator=(PortRange&& other) noexcept {
  if (this != &other) {
    Release();
    first_ = other.first_;
    last_ = other.last_;
    owner_ = other.owner_;
    other.owner_ = 0;
  }
  return *this;
}

void PortRange::Release() {
  if (!owner_) return;
  for (unsigned p = first_; p <= last_; ++p)
    if (Table()[p].owner == owner_) Table()[p] = {};
  owner_ = 0;
}

void RegisterPorts(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out) {
  Install(first, last, {in, out, 0});
}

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
