// Exit statuses of the host layer (sysexits style). The programs' own
// statuses (0, 1, DOS error numbers, run-time errors 100-106) never reach
// this range, so a caller can tell the two apart.
#pragma once

namespace frontend {

constexpr int kExitUsage = 64;    // a bad host option
constexpr int kExitDataErr = 65;  // a bad script line; a full keyboard buffer; dump-vram in text
constexpr int kExitNoInput = 66;  // the script cannot be read; PATH names nothing
constexpr int kExitUnavailable = 69;  // no display, terminal or window frontend
constexpr int kExitSoftware = 70;     // wait-exit timed out; input after the program ended
constexpr int kExitCantCreat = 73;    // an output file cannot be created
constexpr int kExitIoErr = 74;        // writing an output file failed (a full disk)
constexpr int kExitTempFail = 75;     // the script ended while the program still ran
constexpr int kExitConfig = 78;       // a bad line in the settings file

}  // namespace frontend
