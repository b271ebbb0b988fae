// What --version prints: the program's version and the libraries in use.
#pragma once
#include <string>

namespace frontend {

// `frontend_libraries`: lines the composition root adds for the frontends
// this build holds.
std::string VersionText(const char* program_name, const std::string& frontend_libraries);

}  // namespace frontend
