// The OPL log --opl-log writes.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/capture/output_file.h"
#include "pc/machine.h"

namespace frontend {

// The OPL log file: one line "TIME_MS REG VALUE" per register write, the
// virtual milliseconds with three decimals, register and value in hex
// (e.g. "1234.567 B0 31"). Each line is flushed as it is written.
class OplLogFile : public pc::OplLog {
 public:
  bool Open(const std::string& path, OutputError& error);
  void Write(pc::Micros time, std::uint8_t reg, std::uint8_t value) override;
  // Closes the file and puts it in place; false when a write failed (a
  // full disk). True when none was open.
  bool Close(OutputError& error);

 private:
  OutputFile out_;
  int failed_errno_ = 0;
};

}  // namespace frontend
