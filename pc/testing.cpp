#include "pc/testing.h"

#include <algorithm>

namespace pc::testing {

Machine::Machine(Micros limit_ms) : limit_(limit_ms * 1000) {
  ResetMachine();
  SetHost(this);
}

Machine::~Machine() { SetHost(nullptr); }

Machine& Machine::Key(double at_ms, kbd::Key key) {
  keys_.push_back({static_cast<Micros>(at_ms * 1000), key});
  std::stable_sort(keys_.begin(), keys_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
  return *this;
}

int Machine::Run(const std::function<void()>& guest) {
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

Micros Machine::Limit(Micros now, Micros deadline) {
  (void)now;
  Micros next = keys_.empty() ? limit_ : std::min(keys_.front().at, limit_);
  return std::min(deadline, std::max(next, now + 1));
}

void Machine::Sync(Micros now) {
  while (!keys_.empty() && keys_.front().at <= now) {
    kbd::Push(keys_.front().key);
    keys_.erase(keys_.begin());
  }
  if (now >= limit_) throw HostStop{-1};
}

void Machine::OnFrame(const video::Frame&) { ++frames_; }

void Machine::OnAudio(const std::int16_t* samples, std::size_t frames) {
  if (keep_audio_) audio_.insert(audio_.end(), samples, samples + frames * 2);
}

}  // namespace pc::testing
