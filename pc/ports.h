// I/O port space. Devices register handlers for their ports; guest code
// calls In/Out like the IN and OUT instructions.
#pragma once
#include <cstdint>

namespace pc {

using PortIn = std::uint8_t (*)(std::uint16_t port);
using PortOut = void (*)(std::uint16_t port, std::uint8_t value);

// Registers handlers for ports first..last (replacing earlier ones).
// Unregistered ports read 0xFF and ignore writes, like an empty ISA bus.
void RegisterPorts(std::uint16_t first, std::uint16_t last, PortIn in, PortOut out);
void UnregisterPorts(std::uint16_t first, std::uint16_t last);

std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);
void OutW(std::uint16_t port, std::uint16_t value);  // low byte to port, high to port+1

// Port accesses so far (lets a device tell a polling loop from single reads).
std::uint64_t IoCount();

}  // namespace pc
