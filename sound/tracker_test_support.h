// Small S3M, XM and IT modules for tests: one looping square-wave sample
// and one pattern with a note every eight rows on two channels, under a
// given title. Each writer follows its format's published layout and
// nothing more.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound::test_support {

using TrackerBytes = std::vector<std::uint8_t>;

inline void Put16At(TrackerBytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32At(TrackerBytes& b, std::size_t at, std::uint32_t v) {
  Put16At(b, at, v & 0xFFFF);
  Put16At(b, at + 2, v >> 16);
}
inline void PutText(TrackerBytes& b, std::size_t at, const std::string& s, std::size_t max) {
  std::memcpy(b.data() + at, s.data(), std::min(s.size(), max));
}
inline void PadTo16(TrackerBytes& b) { b.resize((b.size() + 15) / 16 * 16, 0); }

constexpr std::uint32_t kTrackerSampleBytes = 2048;
// Signed 8-bit square wave, 32 samples a cycle.
inline std::int8_t SquareAt(std::uint32_t i) { return (i / 16) % 2 ? 80 : -80; }

// ScreamTracker 3: header, order list, parapointers, one instrument, one
// packed pattern, unsigned sample data.
inline TrackerBytes S3m(const std::string& title) {
  TrackerBytes b(0x60, 0);
  PutText(b, 0, title, 27);
  b[0x1C] = 0x1A;
  b[0x1D] = 16;
  Put16At(b, 0x20, 2);  // orders
  Put16At(b, 0x22, 1);  // instruments
  Put16At(b, 0x24, 1);  // patterns
  Put16At(b, 0x28, 0x1320);
  Put16At(b, 0x2A, 2);  // unsigned samples
  std::memcpy(&b[0x2C], "SCRM", 4);
  b[0x30] = 64;    // global volume
  b[0x31] = 6;     // speed
  b[0x32] = 125;   // tempo
  b[0x33] = 0xB0;  // stereo, master volume 48
  for (int c = 0; c < 32; ++c) b[0x40 + c] = c < 2 ? static_cast<std::uint8_t>(c * 8) : 255;
  b.push_back(0);
  b.push_back(255);
  const std::size_t pointers = b.size();
  b.resize(b.size() + 4, 0);
  PadTo16(b);
  const std::size_t instrument = b.size();
  b.resize(b.size() + 80, 0);
  b[instrument] = 1;
  Put32At(b, instrument + 0x10, kTrackerSampleBytes);
  Put32At(b, instrument + 0x14, 0);
  Put32At(b, instrument + 0x18, kTrackerSampleBytes);
  b[instrument + 0x1C] = 64;
  b[instrument + 0x1F] = 1;  // loop
  Put32At(b, instrument + 0x20, 8363);
  std::memcpy(&b[instrument + 0x4C], "SCRS", 4);
  PadTo16(b);
  const std::size_t pattern = b.size();
  TrackerBytes rows;
  for (int r = 0; r < 64; ++r) {
    if (r % 8 == 0)
      for (std::uint8_t c = 0; c < 2; ++c) {
        rows.push_back(static_cast<std::uint8_t>(0x20 | 0x40 | c));
        rows.push_back(c == 0 ? 0x40 : 0x47);  // C-4, G-4
        rows.push_back(1);
        rows.push_back(48);
      }
    rows.push_back(0);
  }
  b.resize(b.size() + 2, 0);
  Put16At(b, pattern, static_cast<unsigned>(rows.size() + 2));
  b.insert(b.end(), rows.begin(), rows.end());
  PadTo16(b);
  const std::size_t sample = b.size();
  for (std::uint32_t i = 0; i < kTrackerSampleBytes; ++i)
    b.push_back(static_cast<std::uint8_t>(SquareAt(i) + 128));
  Put16At(b, pointers, static_cast<unsigned>(instrument / 16));
  Put16At(b, pointers + 2, static_cast<unsigned>(pattern / 16));
  b[instrument + 0x0D] = static_cast<std::uint8_t>(sample >> 20);
  Put16At(b, instrument + 0x0E, static_cast<unsigned>((sample >> 4) & 0xFFFF));
  return b;
}

// FastTracker 2 (1.04): header, one packed pattern, one instrument with
// one delta-coded sample.
inline TrackerBytes Xm(const std::string& title) {
  TrackerBytes b(60 + 276, 0);
  std::memcpy(b.data(), "Extended Module: ", 17);
  PutText(b, 17, title, 20);
  b[37] = 0x1A;
  PutText(b, 38, "fixture", 20);
  Put16At(b, 58, 0x0104);
  Put32At(b, 60, 276);
  Put16At(b, 64, 1);  // song length
  Put16At(b, 68, 2);  // channels
  Put16At(b, 70, 1);  // patterns
  Put16At(b, 72, 1);  // instruments
  Put16At(b, 74, 1);  // linear frequencies
  Put16At(b, 76, 6);
  Put16At(b, 78, 125);
  TrackerBytes rows;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 2; ++c) {
      if (r % 8 == 0) {
        rows.push_back(0x80 | 0x01 | 0x02);
        rows.push_back(c == 0 ? 49 : 56);  // C-4, G-4
        rows.push_back(1);
      } else {
        rows.push_back(0x80);
      }
    }
  const std::size_t pattern = b.size();
  b.resize(b.size() + 9, 0);
  Put32At(b, pattern, 9);
  Put16At(b, pattern + 5, 64);
  Put16At(b, pattern + 7, static_cast<unsigned>(rows.size()));
  b.insert(b.end(), rows.begin(), rows.end());
  const std::size_t instrument = b.size();
  b.resize(b.size() + 263 + 40, 0);
  Put32At(b, instrument, 263);
  PutText(b, instrument + 4, "square", 22);
  Put16At(b, instrument + 27, 1);  // samples
  Put32At(b, instrument + 29, 40);
  const std::size_t sample = instrument + 263;
  Put32At(b, sample, kTrackerSampleBytes);
  Put32At(b, sample + 4, 0);
  Put32At(b, sample + 8, kTrackerSampleBytes);
  b[sample + 12] = 48;
  b[sample + 14] = 1;  // forward loop
  b[sample + 15] = 128;
  std::int8_t last = 0;
  for (std::uint32_t i = 0; i < kTrackerSampleBytes; ++i) {
    b.push_back(static_cast<std::uint8_t>(SquareAt(i) - last));
    last = SquareAt(i);
  }
  return b;
}

// Impulse Tracker: header, order list, offsets, one sample header (sample
// mode, no instruments), one packed pattern, signed sample data.
inline TrackerBytes It(const std::string& title) {
  TrackerBytes b(0xC0, 0);
  std::memcpy(b.data(), "IMPM", 4);
  PutText(b, 4, title, 25);
  Put16At(b, 0x20, 2);  // orders
  Put16At(b, 0x24, 1);  // samples
  Put16At(b, 0x26, 1);  // patterns
  Put16At(b, 0x28, 0x0214);
  Put16At(b, 0x2A, 0x0200);
  Put16At(b, 0x2C, 0x0009);  // stereo, linear slides
  b[0x30] = 128;
  b[0x31] = 48;
  b[0x32] = 6;
  b[0x33] = 125;
  b[0x34] = 128;
  for (int c = 0; c < 64; ++c) {
    b[0x40 + c] = c < 2 ? 32 : 160;
    b[0x80 + c] = 64;
  }
  b.push_back(0);
  b.push_back(255);
  const std::size_t offsets = b.size();
  b.resize(b.size() + 8, 0);
  const std::size_t header = b.size();
  b.resize(b.size() + 80, 0);
  std::memcpy(&b[header], "IMPS", 4);
  b[header + 0x11] = 64;
  b[header + 0x12] = 0x01 | 0x10;  // sample present, loop
  b[header + 0x13] = 64;
  b[header + 0x2E] = 0x01;  // signed
  Put32At(b, header + 0x30, kTrackerSampleBytes);
  Put32At(b, header + 0x38, kTrackerSampleBytes);
  Put32At(b, header + 0x3C, 8363);
  TrackerBytes rows;
  for (int r = 0; r < 64; ++r) {
    if (r % 8 == 0)
      for (std::uint8_t c = 0; c < 2; ++c) {
        rows.push_back(static_cast<std::uint8_t>(0x80 | (c + 1)));
        rows.push_back(0x03);              // note and instrument
        rows.push_back(c == 0 ? 60 : 67);  // C-5, G-5
        rows.push_back(1);
      }
    rows.push_back(0);
  }
  const std::size_t pattern = b.size();
  b.resize(b.size() + 8, 0);
  Put16At(b, pattern, static_cast<unsigned>(rows.size()));
  Put16At(b, pattern + 2, 64);
  b.insert(b.end(), rows.begin(), rows.end());
  const std::size_t sample = b.size();
  for (std::uint32_t i = 0; i < kTrackerSampleBytes; ++i)
    b.push_back(static_cast<std::uint8_t>(SquareAt(i)));
  Put32At(b, offsets, static_cast<std::uint32_t>(header));
  Put32At(b, offsets + 4, static_cast<std::uint32_t>(pattern));
  Put32At(b, header + 0x48, static_cast<std::uint32_t>(sample));
  return b;
}

}  // namespace sound::test_support
