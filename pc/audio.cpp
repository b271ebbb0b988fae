#include "pc/audio.h"

#include <algorithm>
#include <vector>

#include "pc/host.h"

namespace pc::audio {
namespace {
std::vector<Render> sources;
std::uint64_t rendered = 0;  // frames handed to the host so far
}  // namespace

void AddSource(Render render) {
  if (std::find(sources.begin(), sources.end(), render) == sources.end()) sources.push_back(render);
}

void ResetClock() { rendered = 0; }

void Sync() {
  std::uint64_t target = FrameOf(Now());
  if (target <= rendered) return;
  Host* host = CurrentHost();
  constexpr std::size_t kChunk = 2048;
  static std::int32_t mix[kChunk * 2];
  static std::int16_t out[kChunk * 2];
  while (rendered < target) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, target - rendered));
    std::fill(mix, mix + n * 2, 0);
    for (Render r : sources) r(mix, n);
    for (std::size_t i = 0; i < n * 2; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(mix[i], -32768, 32767));
    if (host) host->OnAudio(out, n);
    rendered += n;
  }
}

}  // namespace pc::audio
