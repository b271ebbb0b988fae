#include "rip/rip_io.h"

#include <string>

#include "pc/dos.h"
#include "pc/host.h"
#include "shell/console.h"

namespace rip {
namespace {

int Scene = -1;
std::uint8_t Buffer[128];
long Filled = 0, At = 0;
bool AtEnd = false;

}  // namespace

void RunError(int code) {
  console::WriteLn("Runtime error " + std::to_string(code));
  pc::Exit(code);
}

void OpenSceneFile(const std::string& name) {
  Scene = pc::dos::Open(name);
  if (Scene < 0) RunError(-Scene);
  Filled = At = 0;
  AtEnd = false;
}

namespace {

// Makes a character available unless the data are exhausted.
bool FillBuffer() {
  if (At < Filled) return true;
  if (AtEnd) return false;
  Filled = pc::dos::Read(Scene, Buffer, sizeof Buffer);
  if (Filled < 0) RunError(static_cast<int>(-Filled));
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
  const int error = pc::dos::Close(Scene);
  Scene = -1;
  if (error != 0) RunError(error);
}

bool ReadWholeFile(const std::string& name, std::uint32_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  const int file = pc::dos::Open(name);
  if (file < 0) RunError(-file);
  const long size = pc::dos::Size(file);
  if (size < 0) RunError(static_cast<int>(-size));
  const bool fits = static_cast<unsigned long>(size) <= limit;
  if (fits) {
    out.resize(static_cast<std::size_t>(size));
    long got = 0;
    while (got < size) {
      const long n = pc::dos::Read(file, out.data() + got, static_cast<std::uint32_t>(size - got));
      if (n < 0) RunError(static_cast<int>(-n));
      if (n == 0) RunError(100);  // shorter than its size: read past the end
      got += n;
    }
  }
  if (const int error = pc::dos::Close(file)) RunError(error);
  return fits;
}

}  // namespace rip
