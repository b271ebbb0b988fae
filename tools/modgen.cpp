// Writes the demo module demo/BEAMTUNE.MOD: a 4-channel ProTracker module
// ("M.K.") whose instruments are synthesized here (a saw bass, a square
// lead, a kick, a snare and a hi-hat), followed by a SAUCE record.
//
// Build and run from the source tree:
//   c++ -std=c++20 -O2 tools/modgen.cpp -o /tmp/modgen && /tmp/modgen demo/BEAMTUNE.MOD
// The output is deterministic; the committed file is what this prints.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kPi = 3.14159265358979323846;
// Playback rate of a sample at C-2 (period 428) on a PAL Amiga.
constexpr double kC2Rate = 7093789.2 / (2 * 428);

// ProTracker periods, finetune 0, C-1 .. B-3.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

struct Sample {
  std::string name;
  std::vector<std::int8_t> data;
  int volume = 64;
  std::size_t loop_start = 0, loop_length = 0;  // bytes; length 0 = no loop
};

std::uint32_t noise_state = 0x1994u;
double Noise() {
  noise_state = noise_state * 1664525u + 1013904223u;
  return static_cast<double>(noise_state >> 8) / (1u << 23) - 1.0;
}

std::int8_t Clip(double v) {
  const long r = std::lround(v * 127.0);
  return static_cast<std::int8_t>(r > 127 ? 127 : r < -128 ? -128 : r);
}

// Saw with a one-pole low-pass, 64-byte cycle (C-2 plays about C3), decaying.
Sample Bass() {
  Sample s{"saw bass", {}, 64};
  double lp = 0;
  for (int i = 0; i < 6144; ++i) {
    const double saw = 1.0 - 2.0 * (i % 64 + 0.5) / 64.0;
    lp += 0.35 * (saw - lp);
    s.data.push_back(Clip(lp * (0.35 + 0.65 * std::exp(-i / 1400.0))));
  }
  s.loop_start = 6144 - 2048;
  s.loop_length = 2048;
  return s;
}

// Square lead with a slowly moving pulse width, 32-byte cycle (C-2 plays about C4).
Sample Lead() {
  Sample s{"pulse lead", {}, 48};
  for (int i = 0; i < 4096; ++i) {
    const double width = 0.5 + 0.3 * std::sin(2 * kPi * i / 4096.0);
    const double sq = (i % 32) < 32 * width ? 0.8 : -0.8;
    s.data.push_back(Clip(sq * (0.6 + 0.4 * std::exp(-i / 900.0))));
  }
  s.loop_start = 0;
  s.loop_length = 4096;
  return s;
}

// Sine sweeping down from 160 Hz to 45 Hz, played at C-2.
Sample Kick() {
  Sample s{"kick", {}, 64};
  double phase = 0;
  const int n = 2600;
  for (int i = 0; i < n; ++i) {
    const double t = i / kC2Rate;
    const double f = 45 + 115 * std::exp(-t * 22);
    phase += 2 * kPi * f / kC2Rate;
    s.data.push_back(Clip(std::sin(phase) * std::exp(-t * 7)));
  }
  return s;
}

// Noise over a short 190 Hz body, played at C-2.
Sample Snare() {
  Sample s{"snare", {}, 52};
  const int n = 2400;
  for (int i = 0; i < n; ++i) {
    const double t = i / kC2Rate;
    const double body = std::sin(2 * kPi * 190 * t) * std::exp(-t * 30);
    s.data.push_back(Clip(0.55 * body + 0.6 * Noise() * std::exp(-t * 14)));
  }
  return s;
}

// High-passed noise with a fast decay, played at C-3.
Sample Hat() {
  Sample s{"hihat", {}, 36};
  double prev = 0;
  for (int i = 0; i < 700; ++i) {
    const double n = Noise();
    s.data.push_back(Clip((n - prev) * 0.5 * std::exp(-i / 160.0)));
    prev = n;
  }
  return s;
}

struct Cell {
  int sample = 0;  // 1-based, 0 = none
  int note = -1;   // index into kPeriods, -1 = none
  int effect = 0, param = 0;
};

using Pattern = std::vector<std::vector<Cell>>;  // [row][channel]

Pattern EmptyPattern() { return Pattern(64, std::vector<Cell>(4)); }

// Note names as semitones above C-1.
enum Note : int {
  C1 = 0,
  D1 = 2,
  E1 = 4,
  F1 = 5,
  G1 = 7,
  A1 = 9,
  B1 = 11,
  C2 = 12,
  D2 = 14,
  E2 = 16,
  F2 = 17,
  G2 = 19,
  A2 = 21,
  B2 = 23,
  C3 = 24,
  D3 = 26,
  E3 = 28,
};

enum Instrument { kBass = 1, kLead = 2, kKick = 3, kSnare = 4, kHat = 5 };

void Drums(Pattern& p, bool fill) {
  for (int r = 0; r < 64; r += 4) {
    const int beat = r / 4;
    if (beat % 4 == 0 || beat % 8 == 6) p[r][0] = {kKick, C2};
    if (beat % 4 == 2) p[r][0] = {kSnare, C2};
    p[r][3] = {kHat, C3, 0xC, beat % 2 ? 20 : 40};
    if (beat % 2) p[r + 2][3] = {kHat, C3, 0xC, 14};
  }
  if (fill) {
    p[56][0] = {kSnare, C2};
    p[58][0] = {kSnare, C2, 0xC, 40};
    p[60][0] = {kSnare, C2};
    p[62][0] = {kSnare, C2, 0xC, 48};
  }
}

// Two chords per pattern, 32 rows each: root, root, octave, root on eighths.
void Bass(Pattern& p, int root1, int root2) {
  for (int r = 0; r < 64; r += 4) {
    const int root = r < 32 ? root1 : root2;
    const int step = (r / 4) % 4;
    p[r][1] = {kBass, step == 2 ? root + 12 : root};
    if (step == 3) p[r + 2][1] = {kBass, root + 7, 0xC, 40};
  }
}

// A melody line: (row, note) pairs, each note held until the next.
void Melody(Pattern& p, std::initializer_list<std::pair<int, int>> notes) {
  for (auto [row, note] : notes) p[row][2] = {kLead, note};
}

Bytes Build() {
  std::vector<Sample> samples = {Bass(), Lead(), Kick(), Snare(), Hat()};
  std::vector<Pattern> patterns;

  Pattern intro = EmptyPattern();  // Am | F, drums and bass only
  Drums(intro, true);
  Bass(intro, A1, F1);
  patterns.push_back(intro);

  Pattern verse1 = EmptyPattern();  // Am | F
  Drums(verse1, false);
  Bass(verse1, A1, F1);
  Melody(verse1, {{0, E2},
                  {8, A2},
                  {12, B2},
                  {16, C3},
                  {24, B2},
                  {28, A2},
                  {32, A2},
                  {40, F2},
                  {44, G2},
                  {48, A2},
                  {56, C3},
                  {60, A2}});
  patterns.push_back(verse1);

  Pattern verse2 = EmptyPattern();  // C | G
  Drums(verse2, true);
  Bass(verse2, C2, G1);
  Melody(verse2, {{0, G2},
                  {4, E2},
                  {8, G2},
                  {12, C3},
                  {16, E3},
                  {24, D3},
                  {28, C3},
                  {32, B2},
                  {40, D3},
                  {44, B2},
                  {48, G2},
                  {56, A2},
                  {60, B2}});
  patterns.push_back(verse2);

  Pattern turn = EmptyPattern();  // Dm | E
  Drums(turn, true);
  Bass(turn, D1, E1);
  Melody(turn, {{0, F2},
                {8, A2},
                {16, D3},
                {24, C3},
                {32, B2},
                {36, G2},
                {40, E2},
                {48, B1},
                {52, E2},
                {56, G2}});
  for (int r = 1; r < 16; ++r) turn[48 + r][2] = {0, -1, 0xA, 0x01};  // fade the last notes
  patterns.push_back(turn);

  const std::vector<int> order = {0, 1, 2, 1, 3};

  Bytes out(20, 0);
  const char* song = "quillbeam demo 1994";
  std::memcpy(out.data(), song, std::strlen(song));
  for (int i = 0; i < 31; ++i) {
    std::uint8_t rec[30] = {};
    if (i < static_cast<int>(samples.size())) {
      const Sample& s = samples[i];
      std::memcpy(rec, s.name.data(), std::min<std::size_t>(22, s.name.size()));
      const std::size_t words = s.data.size() / 2;
      rec[22] = words >> 8;
      rec[23] = words & 0xFF;
      rec[25] = s.volume;
      const std::size_t ls = s.loop_start / 2, ll = s.loop_length ? s.loop_length / 2 : 1;
      rec[26] = ls >> 8;
      rec[27] = ls & 0xFF;
      rec[28] = ll >> 8;
      rec[29] = ll & 0xFF;
    } else {
      rec[29] = 1;  // empty slots carry a one-word loop, as trackers write them
    }
    out.insert(out.end(), rec, rec + 30);
  }
  out.push_back(static_cast<std::uint8_t>(order.size()));
  out.push_back(127);
  for (int i = 0; i < 128; ++i) out.push_back(i < static_cast<int>(order.size()) ? order[i] : 0);
  for (char c : std::string("M.K.")) out.push_back(c);

  for (const Pattern& p : patterns) {
    for (const auto& row : p) {
      for (const Cell& c : row) {
        const int period = c.note >= 0 ? kPeriods[c.note] : 0;
        out.push_back((c.sample & 0xF0) | (period >> 8));
        out.push_back(period & 0xFF);
        out.push_back(((c.sample & 0x0F) << 4) | c.effect);
        out.push_back(c.param);
      }
    }
  }
  for (const Sample& s : samples)
    for (std::int8_t v : s.data) out.push_back(static_cast<std::uint8_t>(v));

  // SAUCE: EOF mark, then the 128-byte record (data type 4 audio, file type 0 MOD).
  const std::uint32_t file_size = static_cast<std::uint32_t>(out.size());
  out.push_back(0x1A);
  std::uint8_t sauce[128];
  std::memset(sauce, ' ', sizeof sauce);
  auto put = [&](int at, const std::string& text) {
    std::memcpy(sauce + at, text.data(), text.size());
  };
  put(0, "SAUCE00");
  put(7, "quillbeam demo tune");
  put(42, "the quillbeam team");
  put(62, "quillbeam");
  put(82, "19940601");
  for (int i = 90; i < 128; ++i) sauce[i] = 0;
  for (int i = 0; i < 4; ++i) sauce[90 + i] = (file_size >> (8 * i)) & 0xFF;
  sauce[94] = 4;
  sauce[95] = 0;
  out.insert(out.end(), sauce, sauce + 128);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.MOD\n", argv[0]);
    return 64;
  }
  const Bytes mod = Build();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(mod.data(), 1, mod.size(), f) != mod.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 74;
  }
  std::printf("%s: %zu bytes\n", argv[1], mod.size());
  return 0;
}
