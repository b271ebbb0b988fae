/*
 * Plays the same scripted register writes through the Nuked OPL3 emulator and through Synth, and
 * requires the samples to be identical. Play renders either one through the functions it is given,
 * cutting the run at the write frames so that both receive a write at the same point. It also
 * notes the path reported after each chunk, and the test compares these notes with the case, so a
 * match reached without the expected quiet paths still fails.
 */
#include "pc/sound/opl_synth.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

namespace pc::opl {
namespace {

// Lists must be in ascending frame order, though a frame may repeat. Play tests for equality with
// its current frame, so an entry earlier than the one before it would make the next chunk length
// wrap below zero.
struct Write {
  std::size_t frame;  // output frame (44100 Hz) at which it is made
  std::uint8_t reg, value;
};

// Channel 0 set up with a sine modulator and carrier at a middle pitch.
std::vector<Write> Voice(std::size_t at, std::uint8_t wave_mod, std::uint8_t wave_car,
                         std::uint8_t connection) {
  // The key-on in B0h is left to the case. Bit 5 of 20h and 23h is clear, so the envelope keeps
  // falling even while the key is held, and release rate 10 ends the note within the gaps.
  return {{at, 0x01, 0x20},      {at, 0x20, 0x01},     {at, 0x23, 0x01},     {at, 0x40, 0x10},
          {at, 0x43, 0x00},      {at, 0x60, 0xF2},     {at, 0x63, 0xF2},     {at, 0x80, 0x2A},
          {at, 0x83, 0x2A},      {at, 0xE0, wave_mod}, {at, 0xE3, wave_car}, {at, 0xA0, 0x98},
          {at, 0xC0, connection}};
}

std::vector<Write> Join(std::vector<std::vector<Write>> parts) {
  std::vector<Write> all;
  // Nothing is sorted: parts keep their order, so a later part can override a Voice register at
  // the same frame, as the vibrato case does with 20h.
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Played {
  std::vector<std::int16_t> samples;
  bool released = false, still = false;  // paths seen at chunk ends
};

// Renders in chunks of at most 256 frames, writing at the given frames.
template <typename WriteFn, typename RenderFn, typename PathFn>
Played Play(const std::vector<Write>& writes, std::size_t frames, WriteFn write, RenderFn render,
            PathFn path) {
  Played r;
  r.samples.resize(2 * frames);
  std::size_t next = 0, at = 0;
  while (at < frames) {
    while (next < writes.size() && writes[next].frame == at) {
      write(writes[next].reg, writes[next].value);
      ++next;
    }
    // A chunk also ends at the next write, so that the write lands on its exact frame. With a
    // write at 11025, full chunks reach 11008 and one of 17 frames follows.
    std::size_t end = std::min(frames, at + 256);
    if (next < writes.size()) end = std::min(end, writes[next].frame);
    render(r.samples.data() + 2 * at, end - at);
    at = end;
    // A path entered and left inside one chunk goes unrecorded.
    r.released |= path() == Synth::Path::kReleased;
    r.still |= path() == Synth::Path::kStill;
  }
  return r;
}

TEST(OplSynth, GapsBetweenNotesGiveTheSamplesOfContinuousSynthesis) {
  constexpr std::size_t kSecond = 44100;
  struct Case {
    const char* what;
    std::vector<Write> writes;
    std::size_t frames;
    bool released, still;  // which quiet paths the run must take
  };
  // Bit 5 of B0h is the key: 31h strikes and 11h releases at the same pitch, block 4 and frequency
  // number 198h with 98h in A0h.
  const std::vector<Case> cases = {
      {"sine FM note with feedback, released, then struck again",
       Join({Voice(0, 0, 0, 0x0E),
             {{0, 0xB0, 0x31}, {kSecond / 4, 0xB0, 0x11}, {2 * kSecond, 0xB0, 0x31}}}),
       2 * kSecond + kSecond / 2, true, false},
      // The phases kept moving while still: back on the sine wave, the
      // released operators' sign bits show where they are.
      {"half-sine and abs-sine waves stay quiet between notes, then sine again",
       Join({Voice(0, 1, 2, 0x01),
             {{0, 0xB0, 0x32},
              {kSecond / 5, 0xB0, 0x12},
              {kSecond + 17, 0xE0, 0x00},
              {kSecond + 17, 0xE3, 0x00},
              {kSecond + kSecond / 2, 0xA0, 0x41},
              {kSecond + kSecond / 2, 0xB0, 0x2D}}}),
       2 * kSecond, true, true},
      {"deep vibrato and tremolo on two channels, one struck after the other ends",
       Join({Voice(0, 0, 0, 0x00),
             {{0, 0xBD, 0xC0},
              {0, 0x20, 0xC1},
              {0, 0x23, 0xC2},
              {0, 0xB0, 0x3E},
              {0, 0x21, 0x41},
              {0, 0x24, 0x41},
              {0, 0x64, 0xF4},
              {0, 0x84, 0x0F},
              {0, 0xA1, 0xFF},
              {kSecond / 4, 0xB0, 0x1E},
              {3 * kSecond / 2, 0xB1, 0x3F}}}),
       2 * kSecond, true, false},
      // Tremolo and vibrato positions ran on while still.
      {"a driver that clears the frequency after the release goes still",
       Join({Voice(0, 0, 0, 0x0E),
             {{0, 0xBD, 0xC0},
              {0, 0x23, 0xC1},
              {0, 0xB0, 0x31},
              {kSecond / 4, 0xB0, 0x11},
              {kSecond, 0xA0, 0x00},
              {kSecond, 0xB0, 0x00},
              {2 * kSecond, 0xA0, 0x98},
              {2 * kSecond, 0xB0, 0x31}}}),
       2 * kSecond + kSecond / 4, true, true},
      {"detection writes only",
       {{5, 0x04, 0x60}, {5, 0x04, 0x80}, {9, 0x02, 0xFF}, {9, 0x04, 0x21}},
       kSecond,
       false,
       true},
      {"rhythm mode is synthesised in full",
       Join({Voice(0, 0, 0, 0x00),
             {{0, 0xBD, 0x3F}, {kSecond / 4, 0xBD, 0x20}, {kSecond, 0xBD, 0x31}}}),
       kSecond + kSecond / 2, false, false},
  };
  for (const Case& c : cases) {
    opl3_chip reference;
    // The reference resamples to Synth's output rate, and its writes are buffered because Synth
    // spaces its writes that way too.
    OPL3_Reset(&reference, 44100);
    Played ref = Play(
        c.writes, c.frames,
        [&](std::uint8_t r, std::uint8_t v) { OPL3_WriteRegBuffered(&reference, r, v); },
        [&](std::int16_t* out, std::size_t n) {
          OPL3_GenerateStream(&reference, out, static_cast<std::uint32_t>(n));
        },
        [] { return Synth::Path::kFull; });
    Synth synth;
    Played got = Play(
        c.writes, c.frames, [&](std::uint8_t r, std::uint8_t v) { synth.Write(r, v); },
        [&](std::int16_t* out, std::size_t n) { synth.Render(out, n); },
        [&] { return synth.path(); });
    EXPECT_EQ(got.released, c.released) << c.what;
    EXPECT_EQ(got.still, c.still) << c.what;
    ASSERT_EQ(got.samples.size(), ref.samples.size());
    // Ends equal to the sample count when nothing differs. Two samples make a frame, so a mismatch
    // at index 2501 is reported as frame 1250.
    std::size_t first_difference = 0;
    while (first_difference < ref.samples.size() &&
           got.samples[first_difference] == ref.samples[first_difference])
      ++first_difference;
    EXPECT_EQ(first_difference, ref.samples.size())
        << c.what << ": differs from frame " << first_difference / 2;
  }
}

}  // namespace
}  // namespace pc::opl
