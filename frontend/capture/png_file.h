// Screenshots as PNG files, and other outputs written as bytes.
#pragma once
#include <cstddef>
#include <string>

#include "frontend/capture/output_file.h"
#include "pc/machine.h"

namespace frontend {

// Each output is written whole or not at all (see output_file.h).
bool WritePng(const std::string& path, const pc::video::Image& image, OutputError& error);
bool WriteBytes(const std::string& path, const void* data, std::size_t size, OutputError& error);

}  // namespace frontend
