#include "pc/sound/mixer.h"

#include <algorithm>
#include <vector>

#include "pc/host.h"
#include "pc/program.h"

namespace pc::audio {
namespace {
// Sources join once for the life of the process; the rest is the state.
std::vector<Render> sources;
struct State {
  std::uint64_t rendered = 0;  // frames handed to the host so far
  std::chrono::nanoseconds render_time{0};
};
State state;
}  // namespace

void AddSource(Render render) {
  if (std::find(sources.begin(), sources.end(), render) == sources.end()) sources.push_back(render);
}

void Reset() { state = State{}; }

std::chrono::nanoseconds RenderTime() { return state.render_time; }

bool Heard() {
  const Host* host = CurrentHost();
  return host && host->HearsAudio();
}

void Sync() {
  std::uint64_t target = FrameOf(Now());
  if (target <= state.rendered) return;
  Host* host = CurrentHost();
  constexpr std::size_t kChunk = 2048;
  static std::int32_t mix[kChunk * 2];
  static std::int16_t out[kChunk * 2];
  while (state.rendered < target) {
    std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, target - state.rendered));
    const auto start = std::chrono::steady_clock::now();
    std::fill(mix, mix + n * 2, 0);
    for (Render r : sources) r(mix, n);
    state.render_time += std::chrono::steady_clock::now() - start;
    for (std::size_t i = 0; i < n * 2; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(mix[i], -32768, 32767));
    if (host) host->OnAudio(out, n);
    state.rendered += n;
  }
}

}  // namespace pc::audio
