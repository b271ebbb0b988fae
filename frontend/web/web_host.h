// The host of the machine in a web page. The program's blocking loop runs
// as it does natively; at each wait the host hands control back to the
// browser (through ASYNCIFY) until real time catches up or the page has
// something for it. Pictures go to the page's canvas, keys come from the
// page, audio goes to the page's audio worklet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "pc/video/render.h"

namespace frontend::web {

// HostStop status when a new pack was given to the page: the run ends so
// that the next one starts there.
constexpr int kNewPack = 1000;

class WebHost : public pc::Host {
 public:
  explicit WebHost(pc::Machine& machine);
  pc::Micros Limit(pc::Micros now, pc::Micros deadline) override;
  void Sync(pc::Micros now) override;
  void OnFrame(const pc::video::Frame& frame) override;
  bool HearsAudio() const override { return audio_; }
  void OnAudio(const std::int16_t* samples, std::size_t frames) override;
  // After the run: shows the machine's final picture.
  void ShowFinal();

 private:
  std::int64_t RealMicros() const;
  void Pump();
  void Present(const pc::video::Frame& f);
  void FlushAudio();

  pc::Machine& machine_;
  double start_ms_;
  bool audio_;
  bool dirty_ = false;
  bool have_shown_ = false;
  pc::video::Frame shown_;
  pc::video::PixelImage image_;
  std::vector<std::uint32_t> rgba_;
  std::vector<std::int16_t> audio_out_;
};

// The page's side: pack paths it has been given, a wait that a page event
// ends early.
bool PackWaiting();
std::string TakePack();
void WaitForPage(int ms);
// Takes one key the page has queued, if any.
bool TakeKey();
// The run is over (ended: the program itself ended); the page says so.
void TellPageEnded(bool ended, const std::string& message);

}  // namespace frontend::web
