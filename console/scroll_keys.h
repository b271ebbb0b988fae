// The movement keys of the viewers that scroll (text and pictures): keys as
// one value each, and the steps that Up, Down, Home and End take. The viewer
// says what a step is; these say when to take one and how far.
#pragma once

namespace console {

// A key as one value: a character, or an extended key's scan code.
constexpr int kNoKey = 0;

// Waits for a key; an extended key's scan code replaces its 0.
int ReadKeyValue();

// Moves the view by `delta` (scan lines, picture lines) and shows it at the
// next frame.
using Step = void (*)(int delta);

// A viewer's keys during one viewing: the key read and not yet acted on,
// and the glide speed, which a further press of Home or End changes.
struct ScrollKeys {
  int pending = kNoKey;
  int glide_speed = 3;

  // A waiting key into `pending`.
  void ReadPending() { pending = ReadKeyValue(); }
};

// Four steps of 4 towards `dir` (-1 or 1), one a frame; keys pressed
// meanwhile are thrown away, and none is pending after.
void StepFourTimes(ScrollKeys& keys, int dir, Step step);

// A step of glide_speed towards `dir` every frame until a key other than
// `key` comes (it stays pending); each further press of `key` cycles the
// speed 3, 5, 1.
void Glide(ScrollKeys& keys, int key, int dir, Step step);

}  // namespace console
