#include "rip/rip_io.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "pc/dos.h"
#include "pc/host.h"

namespace rip {
namespace {

// The scene file being read through its 128-byte buffer.
struct State {
  int scene = -1;
  std::uint8_t buffer[128] = {};
  std::uint32_t filled = 0, at = 0;  // bytes in the buffer, the next one
  bool at_end = false;
  std::uint32_t taken = 0, limit = kSceneLimit;  // bytes read of the file, at most
};
State state;

}  // namespace

void ReportRunError(pc::dos::Error error) {
  console::WriteLn("Runtime error " + std::to_string(pc::dos::Number(error)));
}

void ResetRipIo() { state = State{}; }

void SetSceneLimit(std::uint32_t bytes) { state.limit = bytes ? bytes : kSceneLimit; }
std::uint32_t SceneBytesRead() { return state.taken; }

void OpenSceneFile(const std::string& name) {
  state.scene = pc::dos::Check(pc::dos::Open(name), ReportRunError);
  state.filled = state.at = state.taken = 0;
  state.at_end = false;
}

namespace {

// Makes a character available unless the data are exhausted.
bool FillBuffer() {
  State& s = state;
  if (s.at < s.filled) return true;
  if (s.at_end) return false;
  const std::uint32_t want = std::min<std::uint32_t>(sizeof s.buffer, s.limit - s.taken);
  s.filled = want ? pc::dos::Check(pc::dos::Read(s.scene, s.buffer, want), ReportRunError) : 0;
  s.taken += s.filled;
  s.at = 0;
  s.at_end = s.filled == 0;
  return !s.at_end;
}

}  // namespace

// The data end at the first 26: nothing behind it is ever read.
std::uint8_t ReadSceneChar() {
  if (!FillBuffer()) return 26;
  const std::uint8_t ch = state.buffer[state.at++];
  if (ch == 26) state.at_end = true, state.at = state.filled;
  return ch;
}

bool SceneEnded() { return !FillBuffer() || state.buffer[state.at] == 26; }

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
