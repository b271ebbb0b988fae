// The background tune as the browser plays it: heard in the WAV output,
// advanced on the 18.2 Hz timer tick, silenced at the end; and nothing on
// the chip after the start-up test when sound is off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

struct LogLine {
  std::uint64_t us;
  int reg, value;
};

struct SoundRun {
  e2e::Result result;
  std::vector<LogLine> log;
  std::vector<std::int16_t> audio;  // 44100 Hz stereo from virtual time 0
};

std::vector<LogLine> ParseLog(const std::string& text) {
  std::vector<LogLine> lines;
  std::istringstream in(text);
  std::string ms, reg, value;
  while (in >> ms >> reg >> value) {
    const auto dot = ms.find('.');
    EXPECT_EQ(ms.size() - dot, 4u) << ms;  // three decimals
    lines.push_back({std::stoull(ms.substr(0, dot)) * 1000 + std::stoull(ms.substr(dot + 1)),
                     std::stoi(reg, nullptr, 16), std::stoi(value, nullptr, 16)});
  }
  return lines;
}

// Ten seconds in the browser of a one-file pack, then Esc.
SoundRun RunBrowser(std::vector<std::string> args) {
  e2e::Scratch pack, out;
  pack.Write("README.TXT", "hello\r\n");
  args.insert(args.begin(),
              {"--drive=C=" + pack.path().string(), "--audio-out=" + (out / "audio.wav").string(),
               "--opl-log=" + (out / "opl.log").string()});
  SoundRun r;
  r.result = e2e::Session().Wait(10000).Key("Esc").WaitExit(20000).Run(args, pack.path());
  r.log = ParseLog(e2e::ReadFile(out / "opl.log"));
  r.audio = e2e::WavSamples(e2e::ReadFile(out / "audio.wav"));
  return r;
}

double RmsDb(const std::vector<std::int16_t>& pcm, double from_s, double to_s) {
  const std::size_t a = static_cast<std::size_t>(from_s * 44100) * 2;
  const std::size_t b = std::min(pcm.size(), static_cast<std::size_t>(to_s * 44100) * 2);
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += double(pcm[i]) * pcm[i];
  return b > a ? 10 * std::log10(sum / double(b - a) / (32768.0 * 32768.0) + 1e-30) : -300;
}

// Time of timer tick n, as the virtual PC counts it.
std::uint64_t TickUs(std::uint64_t n) { return n * 65536 * 1000000 / 1193182; }

constexpr std::uint64_t kDetectionEndUs = 195000;

TEST(BackgroundTune, PlaysOnTheTimerTickInTheBrowser) {
  const SoundRun r = RunBrowser({});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  ASSERT_GT(r.log.size(), 300u);

  // Every second of the browser's ten carries music.
  for (int s = 1; s < 10; ++s) EXPECT_GT(RmsDb(r.audio, s, s + 1), -40) << "second " << s;

  // In the browser's key loop (from 2 s on) notes start right on timer
  // ticks, and rows follow each other every two ticks: the tempo is the
  // tick rate, no tick lost while the browser polls.
  std::vector<std::uint64_t> row_ticks;
  for (const LogLine& l : r.log) {
    if (l.us < 2000000 || l.us >= 10000000 || l.reg < 0xB0 || l.reg > 0xB8 || !(l.value & 0x20))
      continue;
    const std::uint64_t n = l.us * 1193182 / (65536ull * 1000000) + 1;
    const std::uint64_t tick = TickUs(n) == l.us ? n : TickUs(n - 1) == l.us ? n - 1 : 0;
    ASSERT_NE(tick, 0u) << "key-on at " << l.us << " us is not on a tick";
    if (row_ticks.empty() || row_ticks.back() != tick) row_ticks.push_back(tick);
  }
  ASSERT_GT(row_ticks.size(), 30u);
  for (std::size_t i = 1; i < row_ticks.size(); ++i) {
    const std::uint64_t gap = row_ticks[i] - row_ticks[i - 1];
    EXPECT_TRUE(gap % 2 == 0 && gap <= 8)
        << "rows " << gap << " ticks apart at tick " << row_ticks[i];
  }

  // The end leaves every channel keyed off and the output silent.
  int last_b[9];
  std::fill(std::begin(last_b), std::end(last_b), 0);
  for (const LogLine& l : r.log)
    if (l.reg >= 0xB0 && l.reg <= 0xB8) last_b[l.reg - 0xB0] = l.value;
  for (int c = 0; c < 9; ++c) EXPECT_EQ(last_b[c] & 0x20, 0) << "channel " << c;
  const double end_s = double(r.audio.size()) / 2 / 44100;
  EXPECT_LT(RmsDb(r.audio, end_s - 0.3, end_s), -70);
}

TEST(BackgroundTune, SoundOffLeavesTheChipAloneAfterTheTest) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::size_t writes;  // the start-up test's own
  };
  const Case cases[] = {
      {"/nosound", {"/nosound"}, 6},
      {"/NOSOUND", {"/NOSOUND"}, 6},
      {"no card", {"--adlib=none"}, 0},
  };
  for (const Case& c : cases) {
    const SoundRun r = RunBrowser(c.args);
    EXPECT_EQ(r.result.status, 0) << c.what << ": " << r.result.err;
    EXPECT_EQ(r.log.size(), c.writes) << c.what;
    for (const LogLine& l : r.log) EXPECT_LE(l.us, kDetectionEndUs) << c.what;
    ASSERT_GT(r.audio.size(), 2u * 44100 * 10) << c.what;
    EXPECT_TRUE(std::all_of(r.audio.begin(), r.audio.end(), [](std::int16_t s) { return s == 0; }))
        << c.what;
  }
}

}  // namespace

// Every emulator --opl offers plays the tune from the same register writes,
// the same samples on every run; each sounds its own.
TEST(BackgroundTune, EachOplEmulatorIsHeardAndRepeatsItself) {
  std::vector<std::vector<std::int16_t>> sounds;
  std::vector<LogLine> nuked_log;
  for (const char* core : {"nuked", "woody", "ken", "satoh"}) {
    SCOPED_TRACE(core);
    const std::string option = std::string("--opl=") + core;
    const SoundRun a = RunBrowser({option}), b = RunBrowser({option});
    ASSERT_EQ(a.result.status, 0) << a.result.err;
    EXPECT_TRUE(a.audio == b.audio) << "two runs differ";
    for (int s = 1; s < 10; ++s) EXPECT_GT(RmsDb(a.audio, s, s + 1), -40) << "second " << s;
    const double end_s = double(a.audio.size()) / 2 / 44100;
    EXPECT_LT(RmsDb(a.audio, end_s - 0.3, end_s), -60);
    if (sounds.empty()) nuked_log = a.log;
    EXPECT_EQ(a.log.size(), nuked_log.size()) << "the chip's writes do not depend on the emulator";
    for (const auto& other : sounds) EXPECT_FALSE(other == a.audio);
    sounds.push_back(a.audio);
  }
}
