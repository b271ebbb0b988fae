#include "pc/machine_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "pc/config.h"
#include "pc/program.h"

namespace pc::test_support {

ScriptedHost::ScriptedHost(Micros limit_ms) : limit_(limit_ms * 1000) {
  ResetMachine();
  SetHost(this);
}

ScriptedHost::~ScriptedHost() { SetHost(nullptr); }

void ScriptedHost::Add(Pending p) {
  keys_.push_back(std::move(p));
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

ScriptedHost& ScriptedHost::Key(double at_ms, kbd::Key key) {
  Add({static_cast<Micros>(at_ms * 1000), key, nullptr});
  return *this;
}

ScriptedHost& ScriptedHost::At(double at_ms, std::function<void()> action) {
  Add({static_cast<Micros>(at_ms * 1000), {}, std::move(action)});
  return *this;
}

int ScriptedHost::Run(const std::function<void()>& guest) {
  try {
    Sync(Now());
    guest();
    return 0;
  } catch (const ProgramEnded& e) {
    return e.status;
  } catch (const HostStop&) {
    return -1;
  }
}

Micros ScriptedHost::Limit(Micros now, Micros deadline) {
  (void)now;
  Micros next = keys_.empty() ? limit_ : std::min(keys_.front().at, limit_);
  return std::min(deadline, std::max(next, now + 1));
}

void ScriptedHost::Sync(Micros now) {
  while (!keys_.empty() && keys_.front().at <= now) {
    Pending p = std::move(keys_.front());
    keys_.erase(keys_.begin());
    if (p.action) {
      p.action();
    } else {
      kbd::Push(p.key);
    }
  }
  if (now >= limit_) throw HostStop{-1};
}

void ScriptedHost::OnFrame(const video::Frame&) { ++frames_; }

void ScriptedHost::OnAudio(const std::int16_t* samples, std::size_t frames) {
  if (keep_audio_) audio_.insert(audio_.end(), samples, samples + frames * 2);
}

ScratchDrive::ScratchDrive(const std::string& tag)
    : dir_(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()))) {
  std::filesystem::create_directories(dir_);
  config() = Config{};
  config().drives[2] = dir_;
  config().host_cwd = dir_;
}

ScratchDrive::~ScratchDrive() {
  std::filesystem::remove_all(dir_);
  config() = Config{};
}

void ScratchDrive::Put(const std::string& name, std::span<const std::uint8_t> bytes) const {
  std::ofstream(dir_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pc::test_support
