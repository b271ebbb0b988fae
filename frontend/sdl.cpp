#include "frontend/sdl.h"

#ifdef QB_HAVE_SDL
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/files.h"
#include "frontend/keys.h"

namespace frontend {
namespace {

// Host keys that are not text, by their script names.
struct SdlKey {
  SDL_Keycode sym;
  const char* name;
};
constexpr SdlKey kSdlKeys[] = {
    {SDLK_ESCAPE, "Esc"},     {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},        {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},      {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},    {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"},  {SDLK_HOME, "Home"},
    {SDLK_END, "End"},        {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},     {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},          {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},          {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},          {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},          {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},        {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
};

std::optional<pc::kbd::Key> KeyOf(const SDL_Keysym& k) {
  for (const SdlKey& s : kSdlKeys)
    if (s.sym == k.sym) return KeyByName(s.name);
  if ((k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
    auto base = KeyForChar(static_cast<char>(k.sym));
    return pc::kbd::Key{static_cast<std::uint8_t>(k.sym - SDLK_a + 1),
                        base ? base->scan : std::uint8_t{0}};
  }
  return std::nullopt;  // printable keys arrive as text input
}

constexpr std::int64_t kFrameMicros = 1000000 / 70;

class SdlHost : public Frontend {
 public:
  explicit SdlHost(pc::Machine& machine) : machine_(machine) {}
  ~SdlHost() override { Close(); }

  int Finish(const pc::RunResult& result) override {
    Close();
    // Like the DOS prompt following the closing screen.
    pc::MachineState s = machine_.State();
    if (result.exited && isatty(STDOUT_FILENO) && s.mode == pc::video::kModeText)
      std::fputs(TextScreenAsAnsi(machine_.TextMemory(), s.bios_row + 1).c_str(), stdout);
    return result.status;
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    if (stats_)
      std::fprintf(stderr, "frames: %llu virtual, %llu changed, %llu presented\n",
                   static_cast<unsigned long long>(virtual_frames_),
                   static_cast<unsigned long long>(changed_),
                   static_cast<unsigned long long>(presented_));
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Init(const SdlOptions& o, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    stats_ = o.frame_stats;
    int scale = o.scale;
    if (scale <= 0) {
      SDL_Rect usable{0, 0, 1280, 960};
      SDL_GetDisplayUsableBounds(0, &usable);
      scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
      scale = std::min(scale, 3);
    }
    window_ = SDL_CreateWindow(
        o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
        SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_) {
      // A little head start so the device never runs dry between syncs.
      std::vector<std::int16_t> silence(44100 / 12 * 2, 0);
      SDL_QueueAudio(audio_, silence.data(), static_cast<Uint32>(silence.size() * 2));
      SDL_PauseAudioDevice(audio_, 0);
    }
    SDL_StartTextInput();
    start_ = SDL_GetPerformanceCounter();
    return true;
  }

  void OnFrame(const pc::video::Frame& f) override {
    ++virtual_frames_;
    // Only a changed picture needs rendering and presenting (idle stays idle).
    if (have_shown_ && SamePicture(f, shown_)) return;
    shown_ = f;
    ++changed_;
    have_shown_ = true;
    dirty_ = true;
  }

  void OnAudio(const std::int16_t* samples, std::size_t frames) override {
    if (!audio_) return;
    // If real time fell far behind, drop audio rather than lag for ever.
    if (SDL_GetQueuedAudioSize(audio_) > 44100 * 4) SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples, static_cast<Uint32>(frames * 4));
  }

  void Sync(pc::Micros now) override {
    Pump();
    for (;;) {
      std::int64_t ahead = static_cast<std::int64_t>(now) - RealMicros();
      if (ahead < -250000) {  // stalled (window dragged, machine busy): re-anchor
        start_ = SDL_GetPerformanceCounter() - now * SDL_GetPerformanceFrequency() / 1000000;
        ahead = 0;
      }
      // A new picture is shown unless the machine is more than a frame
      // behind real time (then it catches up first and shows the latest).
      if (dirty_ && ahead > -kFrameMicros) {
        Present();  // may wait for the host's vertical blank
        continue;
      }
      if (ahead <= 0) return;
      SDL_Event e;
      int ms = static_cast<int>(std::min<std::int64_t>((ahead + 999) / 1000, 50));
      if (SDL_WaitEventTimeout(&e, ms)) {
        Handle(e);
        Pump();
      }
    }
  }

 private:
  // Blink and cursor phases matter only when something blinks or a cursor shows.
  static bool SamePicture(const pc::video::Frame& a, const pc::video::Frame& b) {
    if (a.mode != b.mode || a.memory != b.memory || a.crtc.regs != b.crtc.regs || a.dac != b.dac ||
        a.attribute_palette != b.attribute_palette)
      return false;
    if (a.mode != pc::video::kModeText) return true;
    if (a.cursor_phase != b.cursor_phase && pc::video::CursorShapeVisible(a.crtc)) return false;
    if (a.blink_phase != b.blink_phase) {
      for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 80; ++c) {
          unsigned cell =
              (a.crtc.start_address + static_cast<unsigned>(r * a.crtc.offset * 2 + c)) & 0x3FFF;
          if (a.memory[cell * 2 + 1] & 0x80) return false;
        }
    }
    return true;
  }

  std::int64_t RealMicros() const {
    Uint64 d = SDL_GetPerformanceCounter() - start_, f = SDL_GetPerformanceFrequency();
    return static_cast<std::int64_t>(d / f * 1000000 + d % f * 1000000 / f);
  }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        throw pc::HostStop{0};
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          fullscreen_ = !fullscreen_;
          SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          dirty_ = have_shown_;
          return;
        }
        if (auto k = KeyOf(e.key.keysym)) machine_.PushKey(*k);
        break;
      case SDL_TEXTINPUT:
        for (const char* p = e.text.text; *p; ++p)
          if (auto k = KeyForChar(*p)) machine_.PushKey(*k);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          dirty_ = have_shown_;
        break;
    }
  }

  void Present() {
    dirty_ = false;
    pc::video::RenderFrame(shown_, image_);
    if (!texture_ || tex_w_ != image_.width || tex_h_ != image_.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                   image_.width, image_.height);
      tex_w_ = image_.width;
      tex_h_ = image_.height;
    }
    SDL_UpdateTexture(texture_, nullptr, image_.rgb.data(), image_.width * 3);
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The picture keeps the 4:3 shape of a CRT, whatever the mode's pixels.
    SDL_Rect dst;
    if (w * 3 > h * 4) {
      dst.h = h;
      dst.w = h * 4 / 3;
    } else {
      dst.w = w;
      dst.h = w * 3 / 4;
    }
    dst.x = (w - dst.w) / 2;
    dst.y = (h - dst.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    ++presented_;
  }

  pc::Machine& machine_;
  bool closed_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  Uint64 start_ = 0;
  pc::video::Frame shown_;
  pc::video::Image image_;
  bool have_shown_ = false, dirty_ = false, fullscreen_ = false;
  std::uint64_t presented_ = 0, virtual_frames_ = 0, changed_ = 0;
  bool stats_ = false;
};

}  // namespace

bool DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return (d && *d) || (w && *w) || (v && *v);
}

std::unique_ptr<Frontend> CreateSdlHost(const SdlOptions& options, pc::Machine& machine,
                                        std::string& error) {
  auto host = std::make_unique<SdlHost>(machine);
  if (!host->Init(options, error)) return nullptr;
  return host;
}

}  // namespace frontend

#else  // no SDL in this build

namespace frontend {
bool DisplayAvailable() { return false; }
std::unique_ptr<Frontend> CreateSdlHost(const SdlOptions&, pc::Machine&, std::string& error) {
  error = "this build has no window frontend";
  return nullptr;
}
}  // namespace frontend

#endif
