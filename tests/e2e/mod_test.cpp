// The MOD screen opened from the browser: what it shows, and the audio it
// leaves in the WAV output with its fade-in and fade-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

constexpr double kEnterMs = 2800;  // the MOD screen starts here
constexpr double kEscMs = 6800;    // and its fade-out here
constexpr double kFadeMs = 1400;

struct ModRun {
  e2e::Result result;
  std::string screen, list;         // text memory on the MOD screen, back in the list
  std::vector<std::int16_t> audio;  // 44100 Hz stereo from virtual time 0
};

// Opens the only file of a pack holding `file`, waits, presses Esc, quits.
ModRun OpenModFile(const std::string& name, const std::string& bytes,
                   std::vector<std::string> args) {
  e2e::Scratch pack, out;
  pack.Write(name, bytes);
  e2e::Session s;
  s.OpenLastEntry().Wait(4000).Text("screen").Key("Esc").Wait(2000).Text("list");
  s.Key("Esc").WaitExit(10000);
  args.insert(args.end(), {"--drive=C=" + pack.path().string(), "--adlib=none",
                           "--audio-out=" + (out / "audio.wav").string(), "/nosound"});
  ModRun r;
  r.result = s.Run(args, pack.path());
  r.screen = s.text("screen");
  r.list = s.text("list");
  r.audio = e2e::WavSamples(e2e::ReadFile(out / "audio.wav"));
  return r;
}

std::string DemoModule() {
  std::ifstream f(QB_SOURCE_DIR "/demo/BEAMTUNE.MOD", std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Where the line "mod time :>" is on the screen (the list window's top left).
struct Place {
  int row = 0, col = 0;
};
Place TitlePlace(const std::string& text) {
  for (int row = 1; row <= 25 && text.size() == 32768; ++row) {
    const std::size_t col = e2e::TextAt(text, row, 1, 80).find("mod time :>");
    if (col != std::string::npos) return {row, static_cast<int>(col) + 1};
  }
  return {};
}
// The text of the line below the title inside the window (30 columns).
std::string LineBelow(const std::string& text, Place p) {
  std::string line = e2e::TextAt(text, p.row + 1, p.col, 30);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

double Rms(const std::vector<std::int16_t>& a, double from_ms, double to_ms) {
  const auto at = [](double ms) { return 2 * static_cast<std::size_t>(ms * 44.1); };
  const std::size_t from = at(from_ms), to = std::min(at(to_ms), a.size());
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(a[i]) * a[i];
  return std::sqrt(sum / double(to - from));
}

TEST(ModScreen, DemoModulePlaysWithFadesAndReturnsToTheList) {
  const ModRun r = OpenModFile("BEAMTUNE.MOD", DemoModule(), {});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  const Place title = TitlePlace(r.screen);
  ASSERT_GT(title.row, 0);
  EXPECT_EQ(LineBelow(r.screen, title), "");
  EXPECT_EQ(TitlePlace(r.list).row, 0) << "the list is back";

  ASSERT_GT(r.audio.size(), 2 * 44100 * 9u);
  const double full = Rms(r.audio, kEnterMs + kFadeMs + 100, kEscMs - 100);
  EXPECT_GT(full, 1000);
  EXPECT_EQ(Rms(r.audio, 0, kEnterMs - 50), 0) << "silent before";
  EXPECT_LT(Rms(r.audio, kEnterMs, kEnterMs + 150), 0.2 * full) << "fade-in starts low";
  EXPECT_LT(Rms(r.audio, kEnterMs + 150, kEnterMs + 450),
            Rms(r.audio, kEnterMs + 1100, kEnterMs + 1400))
      << "and rises";
  EXPECT_LT(Rms(r.audio, kEscMs + kFadeMs - 150, kEscMs + kFadeMs), 0.2 * full)
      << "fade-out ends low";
  EXPECT_EQ(Rms(r.audio, kEscMs + kFadeMs + 50, kEscMs + kFadeMs + 1500), 0) << "silent after";
}

TEST(ModScreen, WithoutSoundBlasterOnlyTheTitleAndSilence) {
  const ModRun r = OpenModFile("BEAMTUNE.MOD", DemoModule(), {"--soundblaster=none"});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  const Place title = TitlePlace(r.screen);
  ASSERT_GT(title.row, 0);
  EXPECT_EQ(LineBelow(r.screen, title), "");
  ASSERT_FALSE(r.audio.empty());
  EXPECT_EQ(Rms(r.audio, 0, 1e9), 0);
}

TEST(ModScreen, TruncatedModuleSaysNotAMod) {
  std::string bad = DemoModule().substr(0, 6000);
  const ModRun r = OpenModFile("BAD.MOD", bad, {});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  const Place title = TitlePlace(r.screen);
  ASSERT_GT(title.row, 0);
  EXPECT_EQ(LineBelow(r.screen, title), "Not a mod");
  EXPECT_EQ(Rms(r.audio, 0, 1e9), 0);
}

TEST(ModScreen, HifiQualityIsStereo) {
  const ModRun r = OpenModFile("BEAMTUNE.MOD", DemoModule(), {"--mod-quality=hifi"});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  std::size_t differ = 0;
  for (std::size_t i = 0; i + 1 < r.audio.size(); i += 2) differ += r.audio[i] != r.audio[i + 1];
  EXPECT_GT(differ, 44100u) << "left and right differ for over a second";
  EXPECT_GT(Rms(r.audio, kEnterMs + kFadeMs + 100, kEscMs - 100), 1000);
}

}  // namespace
