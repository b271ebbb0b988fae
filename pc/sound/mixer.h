// The mixer: every sound device is a source that renders 44100 Hz stereo
// for a span of virtual time. The mixer renders lazily up to the virtual
// "now": before a device changes state it calls Sync(), so each change takes
// effect at the exact sample of its virtual time, in a window and in WAV files.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "pc/clock.h"

namespace pc::audio {

constexpr unsigned kRate = 44100;

// A source adds (mixes) `frames` stereo frames into out[2*frames].
using Render = void (*)(std::int32_t* out, std::size_t frames);

// Registers a source for the life of the process (call once per device).
void AddSource(Render render);
// Renders every source up to the current virtual time and hands the samples
// to the host. Every device calls it before it changes what it sounds like,
// so each change takes effect at the sample of its virtual time.
void Sync();
// Power-on: nothing rendered yet (the sources stay registered).
void Reset();
// Real time spent rendering the sources since power-on.
std::chrono::nanoseconds RenderTime();
// Whether the current host hears the audio (false without a host).
bool Heard();
// Sample frame index of a virtual time.
constexpr std::uint64_t FrameOf(Micros t) { return t * kRate / kMicrosPerSecond; }

}  // namespace pc::audio
