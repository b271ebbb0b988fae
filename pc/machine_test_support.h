// Running guest code in unit tests: a host on the virtual clock with keys
// scheduled at virtual times and a time limit, so a test can never hang.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/timer.h"

namespace pc::test_support {

// The host of a guest run in a test: the machine reset, keys and host-side
// actions at scripted virtual times, frames counted, audio kept on request.
class ScriptedHost : public Host {
 public:
  // Resets the virtual PC (config() is kept) and installs this host.
  explicit ScriptedHost(Micros limit_ms = 60000);
  ~ScriptedHost() override;
  // Presses a key at a virtual time (milliseconds).
  ScriptedHost& Key(double at_ms, kbd::Key key);
  // Runs a host-side action at a virtual time (e.g. change the host folders).
  ScriptedHost& At(double at_ms, std::function<void()> action);
  // Runs `guest`; returns its exit status (0 when it returns), or -1 when the
  // time limit stopped it.
  int Run(const std::function<void()>& guest);
  // Frames seen and the audio rendered (44100 Hz stereo) so far.
  std::uint64_t frames() const { return frames_; }
  const std::vector<std::int16_t>& audio() const { return audio_; }
  void KeepAudio(bool keep) { keep_audio_ = keep; }

  Micros Limit(Micros now, Micros deadline) override;
  void Sync(Micros now) override;
  void OnFrame(const video::Frame& f) override;
  void OnAudio(const std::int16_t* samples, std::size_t frames) override;

 private:
  struct Pending {
    Micros at;
    kbd::Key key;
    std::function<void()> action;
  };
  void Add(Pending p);
  std::vector<Pending> keys_;
  Micros limit_;
  std::uint64_t frames_ = 0;
  std::vector<std::int16_t> audio_;
  bool keep_audio_ = false;
};

// Drive C: and the host's current folder as a fresh scratch folder (named
// after `tag` and the process) while this lives; config() starts from its
// defaults and is reset again at the end.
class ScratchDrive {
 public:
  explicit ScratchDrive(const std::string& tag);
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;
  const std::filesystem::path& path() const { return dir_; }
  // Writes `bytes` as the file `name` in the folder.
  void Put(const std::string& name, std::span<const std::uint8_t> bytes) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace pc::test_support
