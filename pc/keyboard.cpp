/*
 * One queue joins the host's pushes to the guest's reads, and a read on an empty queue runs the
 * machine's clock.
 */
#include "pc/keyboard.h"

#include <deque>

#include "pc/timer.h"

namespace pc::kbd {
namespace {

struct State {
  std::deque<Key> buffer;
};
State state;
}  // namespace

bool Push(Key k) {
  // A full buffer refuses the new key and keeps the 15 older ones in order.
  if (state.buffer.size() >= kCapacity) return false;
  state.buffer.push_back(k);
  return true;
}
bool HasKey() { return !state.buffer.empty(); }
std::optional<Key> Peek() {
  if (state.buffer.empty()) return std::nullopt;
  return state.buffer.front();
}
Key Read() {
  while (state.buffer.empty()) IdleToNextEvent();
  Key k = state.buffer.front();
  state.buffer.pop_front();
  return k;
}
void Clear() { state.buffer.clear(); }
void Reset() { state = State{}; }
int Count() { return static_cast<int>(state.buffer.size()); }

}  // namespace pc::kbd
