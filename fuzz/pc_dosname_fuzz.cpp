// Short names, patterns and DOS paths from arbitrary bytes: one name per line.
// Every short name given must be unique and read back as itself; paths must
// resolve or fail with a DOS error, never crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/dos/names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace names = pc::dos::names;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from <= in.size() && lines.size() < 64;) {
    std::size_t to = std::min(in.find('\n', from), in.size());
    lines.push_back(in.substr(from, to - from));
    from = to + 1;
  }

  names::ShortNamer namer;
  std::unordered_set<std::string> seen;
  std::vector<std::string> keys = namer.Name(lines);
  for (const std::string& key : keys) {
    if (key.empty()) continue;
    if (key.size() != names::kKeySize || !seen.insert(key).second) std::abort();
    if (names::FittingKey(names::KeyToName(key)) != key) std::abort();
  }

  static bool ready = false;
  if (!ready) {
    // A root that does not exist: path parsing runs, nothing on the host is read.
    pc::config().drives[2] = "/nonexistent-dosname-fuzz-root";
    pc::config().host_cwd = "/";
    ready = true;
  }
  pc::dos::Init();
  for (std::string_view line : lines) {
    std::string s(line), pattern, out;
    if (names::ParseComponent(s, true, pattern))
      for (const std::string& key : keys) names::MatchKey(pattern, key);
    pc::dos::SearchRec rec;
    static_cast<void>(pc::dos::FindFirst(s, pc::dos::kAttrDirectory, rec));
    if (const pc::dos::Result<int> h = pc::dos::Open(s))
      if (pc::dos::Close(*h) != pc::dos::Error::kNone) std::abort();
    static_cast<void>(pc::dos::ChangeDirectory(s));
    if (pc::dos::GetCurrentDirectory(-1, out) != pc::dos::Error::kNone) std::abort();
  }
  return 0;
}
