// The headless script parser: any text is a list of known commands with
// checked arguments, or one message naming a line of it. A parsed script
// written out again ("command arg" a line) parses to the same commands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/cli/keys.h"
#include "frontend/headless/script_runner.h"

namespace {

bool Known(const std::string& command) {
  static const char* const kCommands[] = {"wait",       "wait-exit", "key",       "type",
                                          "screenshot", "dump-text", "dump-vram", "dump-state"};
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const char* c) { return command == c; });
}

bool Digits(const std::string& s) {
  return !s.empty() && s.size() <= 12 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a line's argument must be once parsed.
bool GoodArgument(const frontend::ScriptLine& l) {
  if (l.arg.empty() || l.arg.find('\n') != std::string::npos) return false;
  if (l.command == "wait" || l.command == "wait-exit") return Digits(l.arg);
  if (l.command == "key") return frontend::KeyByName(l.arg).has_value();
  if (l.command == "type")
    return std::all_of(l.arg.begin(), l.arg.end(),
                       [](char c) { return frontend::KeyForChar(c).has_value(); });
  // A file name: trimmed.
  return l.arg.find_first_of(" \t\r") != 0 && l.arg.find_last_of(" \t\r") != l.arg.size() - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int line_count = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<frontend::ScriptLine> lines;
  std::string error;
  if (!frontend::ParseScript(text, lines, error)) {
    // "script line N: ...", N a line of the text, all on one line.
    int n = 0;
    const std::string_view prefix = "script line ";
    if (!std::string_view(error).starts_with(prefix)) std::abort();
    std::size_t at = prefix.size();
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && n < 1000000000)
      n = n * 10 + (error[at++] - '0');
    if (n < 1 || n > line_count || error.compare(at, 2, ": ") != 0) std::abort();
    if (error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  int last = 0;
  std::string again;
  for (const frontend::ScriptLine& l : lines) {
    if (l.number <= last || l.number > line_count || !Known(l.command) || !GoodArgument(l))
      std::abort();
    last = l.number;
    again += l.command + " " + l.arg + "\n";
  }
  std::vector<frontend::ScriptLine> reparsed;
  if (!frontend::ParseScript(again, reparsed, error) || reparsed.size() != lines.size())
    std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (reparsed[i].command != lines[i].command || reparsed[i].arg != lines[i].arg ||
        reparsed[i].number != static_cast<int>(i) + 1)
      std::abort();
  return 0;
}
