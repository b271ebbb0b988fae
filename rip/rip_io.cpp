#include "rip/rip_io.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "pc/dos/dos.h"
#include "pc/dos/reader.h"

namespace rip {
namespace {

// The scene file being read through its 128-byte buffer, at most `limit`
// bytes of it.
struct State {
  int scene = -1;
  pc::dos::BufferedReader reader{128};
  bool at_end = false;
  std::uint32_t limit = kSceneLimit;
};
State state;

}  // namespace

void ReportRunError(pc::dos::Error error) {
  console::WriteLn("Runtime error " + std::to_string(pc::dos::Number(error)));
}

void ResetRipIo() { state = State{}; }

void SetSceneLimit(std::uint32_t bytes) { state.limit = bytes ? bytes : kSceneLimit; }
std::uint32_t SceneBytesRead() { return state.reader.Taken(); }

void OpenSceneFile(const std::string& name) {
  state.scene = pc::dos::Check(pc::dos::Open(name), ReportRunError);
  state.reader.Attach(state.scene);
  state.at_end = false;
}

namespace {

// Makes a character available unless the data are exhausted.
bool FillBuffer() {
  State& s = state;
  if (s.at_end) return false;
  s.reader.SetLimit(s.limit);
  if (s.reader.Fill()) return true;
  pc::dos::Check(s.reader.error(), ReportRunError);
  s.at_end = true;
  return false;
}

}  // namespace

// The data end at the first 26: nothing behind it is ever read.
std::uint8_t ReadSceneChar() {
  if (!FillBuffer()) return 26;
  const std::uint8_t ch = state.reader.NextByte();
  if (ch == 26) state.at_end = true, state.reader.Drop();
  return ch;
}

bool SceneEnded() { return !FillBuffer() || state.reader.Peek() == 26; }

void CloseSceneFile() {
  const pc::dos::Error error = pc::dos::Close(state.scene);
  state.scene = -1;
  pc::dos::Check(error, ReportRunError);
}

bool ReadWholeFile(const std::string& name, std::uint32_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  const int file = pc::dos::Check(pc::dos::Open(name), ReportRunError);
  const std::uint32_t size = pc::dos::Check(pc::dos::Size(file), ReportRunError);
  const bool fits = size <= limit;
  if (fits) {
    out.resize(size);
    for (std::uint32_t got = 0; got < size;) {
      const std::uint32_t n =
          pc::dos::Check(pc::dos::Read(file, out.data() + got, size - got), ReportRunError);
      // A file that holds less than its size says (as files under /sys do)
      // is taken as it is, like a truncated file.
      if (n == 0) {
        out.resize(got);
        break;
      }
      got += n;
    }
  }
  pc::dos::Check(pc::dos::Close(file), ReportRunError);
  return fits;
}

}  // namespace rip
