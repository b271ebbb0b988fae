#include "pc/keyboard.h"

#include <deque>

#include "pc/timer.h"

namespace pc::kbd {
namespace {
std::deque<Key> buffer;
}

bool Push(Key k) {
  if (buffer.size() >= kCapacity) return false;
  buffer.push_back(k);
  return true;
}
bool HasKey() { return !buffer.empty(); }
std::optional<Key> Peek() {
  if (buffer.empty()) return std::nullopt;
  return buffer.front();
}
Key Read() {
  while (buffer.empty()) IdleToNextEvent();
  Key k = buffer.front();
  buffer.pop_front();
  return k;
}
void Clear() { buffer.clear(); }
int Count() { return static_cast<int>(buffer.size()); }

}  // namespace pc::kbd
