#include "rip/rip_io.h"

#include <algorithm>
#include <string>

#include "pc/dos.h"
#include "pc/host.h"
#include "shell/console.h"

namespace rip {
namespace {

int Scene = -1;
std::uint8_t Buffer[128];
std::uint32_t Filled = 0, At = 0;
bool AtEnd = false;
std::uint32_t Taken = 0, Limit = kSceneLimit;

}  // namespace

void ReportRunError(pc::dos::Error error) {
  console::WriteLn("Runtime error " + std::to_string(pc::dos::Number(error)));
}

void SetSceneLimit(std::uint32_t bytes) { Limit = bytes ? bytes : kSceneLimit; }
std::uint32_t SceneBytesRead() { return Taken; }

void OpenSceneFile(const std::string& name) {
  Scene = pc::dos::Check(pc::dos::Open(name), ReportRunError);
  Filled = At = Taken = 0;
  AtEnd = false;
}

namespace {

// Makes a character available unless the data are exhausted.
bool FillBuffer() {
  if (At < Filled) return true;
  if (AtEnd) return false;
  const std::uint32_t want = std::min<std::uint32_t>(sizeof Buffer, Limit - Taken);
  Filled = want ? pc::dos::Check(pc::dos::Read(Scene, Buffer, want), ReportRunError) : 0;
  Taken += Filled;
  At = 0;
  AtEnd = Filled == 0;
  return !AtEnd;
}

}  // namespace

// The data end at the first 26: nothing behind it is ever read.
std::uint8_t ReadSceneChar() {
  if (!FillBuffer()) return 26;
  const std::uint8_t ch = Buffer[At++];
  if (ch == 26) AtEnd = true, At = Filled;
  return ch;
}

bool SceneEnded() { return !FillBuffer() || Buffer[At] == 26; }

void CloseSceneFile() {
  const pc::dos::Error error = pc::dos::Close(Scene);
  Scene = -1;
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
