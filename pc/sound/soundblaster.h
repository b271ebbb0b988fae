// The Sound Blaster at 220h: the DSP's reset, read, write and status ports,
// its speaker switch and its 8-bit DAC, mixed as one audio source.
//
// A timer-driven player writes one sample per interrupt to the DAC (DSP
// command 10h). Rather than an event per sample, the player hands the card a
// stream, and the card pulls samples from it as the mixer renders: sample k
// plays at virtual time start + k / rate, exactly as the interrupts would
// have delivered it, in a window and in WAV files alike.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::sb {

constexpr std::uint16_t kBase = 0x220;

// Puts the card in its power-on state (silent, no stream). The ports answer
// from program start whenever --soundblaster=emulated; called by the
// machine's reset.
void Init();

// Unsigned 8-bit mono samples, as the DAC takes them (128 = silence).
using DacFeed = void (*)(std::uint8_t* out, std::size_t count);
// 44100 Hz stereo 16-bit frames, interleaved (the hi-fi path).
using HifiFeed = void (*)(std::int16_t* out, std::size_t frames);

// Starts pulling `rate` samples a second from `feed`, from now on. The card
// resamples them linearly to the mixer's rate. Replaces any running stream.
void StartDacStream(unsigned rate, DacFeed feed);
// Starts pulling mixer-rate stereo frames from `feed`, from now on.
void StartHifiStream(HifiFeed feed);
// Ends the stream; the DAC returns to silence.
void StopStream();

// The speaker output (DSP commands D1h on, D3h off; off after a DSP reset).
// Streams and the DAC are heard only while it is on.
bool SpeakerOn();

}  // namespace pc::sb
