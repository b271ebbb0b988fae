/*
 * Turns option text into settings: a scaling name into its enum value, and WxH into two checked
 * numbers.
 */
#include "frontend/cli/frontend_options.h"

#include <string>

namespace frontend {

std::optional<Scaling> ScalingByName(std::string_view name) {
  if (name == "sharp") return Scaling::Sharp;
  if (name == "integer") return Scaling::Integer;
  if (name == "smooth") return Scaling::Smooth;
  return std::nullopt;
}

// The width may already be stored when the height fails, so the outputs count only after true.
bool ParseRecordSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& s, int& out, int most) {
    // Four digits at most, so std::stoi cannot overflow.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= 16 && out <= most && out % 2 == 0;
  };
  return number(text.substr(0, x), width, kMaxRecordWidth) &&
         number(text.substr(x + 1), height, kMaxRecordHeight);
}

}  // namespace frontend
