#include "frontend/cli/start_path.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <string_view>

namespace frontend {
namespace {

bool SameSwitch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsSwitch(const std::string& arg, std::string_view switches) {
  for (std::size_t at = 0; at <= switches.size();) {
    std::size_t bar = std::min(switches.find('|', at), switches.size());
    if (bar > at && SameSwitch(arg, switches.substr(at, bar - at))) return true;
    at = bar + 1;
  }
  return false;
}

}  // namespace

StartPath ClassifyStart(const std::string& arg, const std::string& switches) {
  StartPath s;
  if (arg.empty() || IsSwitch(arg, switches)) return s;
  struct stat st;
  std::error_code ec;
  s.path = std::filesystem::absolute(arg, ec).lexically_normal();
  const bool found = !ec && stat(arg.c_str(), &st) == 0;
  if (!found && errno == ELOOP) s.reason = "too many levels of symbolic links";
  if (!found || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) {
    s.kind = StartPath::Kind::kMissing;
    s.path.clear();
    return s;
  }
  while (s.path.has_relative_path() && !s.path.has_filename()) s.path = s.path.parent_path();
  s.kind = StartPath::Kind::kPath;
  return s;
}

}  // namespace frontend
