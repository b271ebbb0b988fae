// Small MOD files for tests: a header that announces patterns and samples,
// followed by exactly that much data.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/dos/dos.h"
#include "pc/machine_test_support.h"
#include "pc/sound/soundblaster.h"
#include "sound/mod_player.h"

namespace sound::test_support {

using Bytes = std::vector<std::uint8_t>;

struct ModShape {
  int instruments = 31;
  std::vector<std::uint8_t> orders = {0};  // order entries from the first
  int song_length = 1;
  std::vector<std::uint32_t> sample_bytes;  // per instrument, even
  std::uint8_t volume = 64;
  // Every this many rows of each pattern, a C-2 of sample 1 on every
  // channel; 0 = silent patterns. Sample 1 then loops as a whole.
  int note_every = 0;
};

inline Bytes Module(const ModShape& s) {
  const std::size_t records = 20 + s.instruments * 30;
  Bytes m(records + 2 + 128 + (s.instruments == 31 ? 4 : 0), 0);
  std::memcpy(m.data(), "fixture", 7);
  std::uint64_t samples = 0;
  for (std::size_t i = 0; i < s.sample_bytes.size(); ++i) {
    std::uint8_t* rec = m.data() + 20 + i * 30;
    rec[22] = static_cast<std::uint8_t>((s.sample_bytes[i] / 2) >> 8);
    rec[23] = static_cast<std::uint8_t>((s.sample_bytes[i] / 2) & 0xFF);
    rec[25] = s.volume;
    rec[29] = 1;
    if (s.note_every && i == 0) {  // loop the whole sample so it sounds for ever
      rec[28] = rec[22];
      rec[29] = rec[23];
    }
    samples += s.sample_bytes[i];
  }
  m[records] = static_cast<std::uint8_t>(s.song_length);
  std::uint8_t highest = 0;
  for (std::size_t i = 0; i < s.orders.size(); ++i) {
    m[records + 2 + i] = s.orders[i];
    highest = std::max(highest, s.orders[i]);
  }
  if (s.instruments == 31) std::memcpy(&m[records + 130], "M.K.", 4);
  const std::size_t patterns = m.size();
  m.resize(m.size() + (highest + 1) * 1024, 0);
  for (std::size_t row = 0; s.note_every && patterns + row * 16 < m.size(); row += s.note_every)
    for (int ch = 0; ch < 4; ++ch) {  // C-2 is period 428
      std::uint8_t* cell = &m[patterns + row * 16 + ch * 4];
      cell[0] = 428 >> 8;
      cell[1] = 428 & 0xFF;
      cell[2] = 0x10;
    }
  // Sample data: a square wave, loud enough to hear.
  for (std::uint64_t i = 0; i < samples; ++i) m.push_back((i / 8) % 2 ? 0x60 : 0xA0);
  return m;
}

inline Bytes Resized(Bytes b, long delta) {
  b.resize(b.size() + delta, 0x22);
  return b;
}

inline Bytes Cut(Bytes b, std::size_t size) {
  b.resize(std::min(b.size(), size));
  return b;
}

// RMS of interleaved samples [from, to).
inline double Rms(const std::vector<std::int16_t>& a, std::size_t from, std::size_t to) {
  to = std::min(to, a.size());
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(a[i]) * a[i];
  return std::sqrt(sum / double(to - from));
}

inline Bytes DemoModule() {
  std::ifstream f(QB_SOURCE_DIR "/demo/BEAMTUNE.MOD", std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(f), {}};
}

// The current directory on a DOS drive over a fresh host folder, the
// machine reset on it; the player is stopped and the config restored after.
class ModMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pc::config();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("qb_mod_") + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    UseFolder(dir_);
  }
  void TearDown() override {
    ResetModPlayer();
    machine_.reset();
    pc::config() = saved_;
    pc::sb::Init();
    std::filesystem::remove_all(dir_);
  }
  // Restarts the machine with `folder` as the current directory.
  void UseFolder(const std::filesystem::path& folder, pc::Micros limit_ms = 60000) {
    machine_.reset();
    pc::config().drives[3] = folder;
    pc::config().host_cwd = folder;
    machine_ = std::make_unique<pc::test_support::ScriptedHost>(limit_ms);
    pc::sb::Init();
    pc::dos::Init();
    machine_->KeepAudio(true);
  }
  void Put(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  pc::Config saved_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::test_support::ScriptedHost> machine_;
};

}  // namespace sound::test_support
