// What --version prints: the program's version and the libraries in use.
#pragma once
#include <string>

namespace frontend {

std::string VersionText(const char* program_name);

}  // namespace frontend
