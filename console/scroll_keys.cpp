/*
 * Turns key presses into calls of the viewer's step function, with the unhandled key carried in
 * ScrollKeys.
 */
#include "console/scroll_keys.h"

#include "console/console.h"

namespace console {

int ReadKeyValue() {
  const int key = static_cast<unsigned char>(ReadKey());
  return key != 0 ? key : static_cast<unsigned char>(ReadKey());
}

void StepFourTimes(ScrollKeys& keys, int dir, Step step) {
  for (int i = 0; i < 4; ++i) {
    // One read a step: an extended key's two halves go in two successive steps.
    if (KeyPressed()) ReadKey();
    step(4 * dir);
  }
  keys.pending = kNoKey;
}

void Glide(ScrollKeys& keys, int key, int dir, Step step) {
  while (keys.pending == key || keys.pending == kNoKey) {
    keys.pending = kNoKey;
    if (KeyPressed()) keys.ReadPending();
    if (keys.pending == key) {
      keys.glide_speed += 2;
      // From 5 the sum is 7, which wraps to 1.
      if (keys.glide_speed >= 6) keys.glide_speed = 1;
    }
    step(keys.glide_speed * dir);
  }
}

}  // namespace console
