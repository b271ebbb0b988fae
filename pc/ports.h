// I/O port space. Devices own their ports through a PortRange handle for
// their life; guest code calls In/Out like the IN and OUT instructions.
#pragma once
#include <cstdint>

namespace pc {

using PortIn = std::uint8_t (*)(std::uint16_t port);
using PortOut = void (*)(std::uint16_t port, std::uint8_t value);

// Handlers for ports first..last while the handle lives (a later handle or
// RegisterPorts on the same ports takes them over; destroying a handle
// frees only the ports it still holds).
class PortRange {
 public:
  PortRange() = default;
  PortRange(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out);
  ~PortRange();
  PortRange(PortRange&& other) noexcept;
  PortRange& operator=(PortRange&& other) noexcept;
  PortRange(const PortRange&) = delete;
  PortRange& operator=(const PortRange&) = delete;

 private:
  void Release();
  std::uint16_t first_ = 0, last_ = 0;
  std::uint32_t owner_ = 0;  // 0: holds nothing
};

// Installs handlers for ports first..last with no handle (test doubles that
// stand in for a device).
void RegisterPorts(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out);

// Unhandled ports read 0xFF and ignore writes, like an empty ISA bus.
std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);
void OutW(std::uint16_t port, std::uint16_t value);  // low byte to port, high to port+1

// Port accesses so far (lets a device tell a polling loop from single reads).
std::uint64_t IoCount();

}  // namespace pc
