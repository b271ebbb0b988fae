#include "frontend/window/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>
#ifdef QB_HAVE_X11
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "frontend/audio/sdl_audio.h"
#include "frontend/base/stop_signals.h"
#include "frontend/capture/ansi_screen.h"
#include "frontend/cli/keys.h"
#include "frontend/window/canvas.h"
#include "frontend/window/gl_probe.h"
#include "frontend/window/renderer_choice.h"
#include "frontend/window/window_icon.h"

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
// How far the machine may run ahead of real time while nothing new is to be
// shown: fewer, larger wake-ups. A picture is shown as soon as it is made,
// so an answer to a key is never held back; a sound waits behind what is
// queued (at most the device's head start plus this).
constexpr std::int64_t kLeadMicros = 100000;
// The shortest wait in which a silent sound device is let go.
constexpr int kRestMs = 50;

// Ctrl+C, SIGTERM and SIGHUP end the run through the host (stop_signals.h);
// SDL's own handlers would turn them into a window close (status 0).

// Whether a window manager runs, which is what carries out SDL's full
// screen on X11; without one the window would keep its size while SDL draws
// for the whole display, showing a cropped corner.
bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QB_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

// Sets the title's X11 properties directly: SDL converts through the
// process's locale, which in the C locale leaves _NET_WM_NAME as it was and
// puts UTF-8 bytes into the Latin-1 WM_NAME. `plain` is the ASCII form.
void SetX11Title(SDL_Window* window, const std::string& utf8, const std::string& plain) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QB_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  auto set = [&](const char* property, Atom type, const std::string& text) {
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, property, False), type, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  };
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  set("_NET_WM_NAME", utf8_string, utf8);
  set("_NET_WM_ICON_NAME", utf8_string, utf8);
  set("WM_NAME", XA_STRING, plain);
  set("WM_ICON_NAME", XA_STRING, plain);
  XFlush(display);
#else
  (void)window, (void)utf8, (void)plain;
#endif
}

// The power-on text mode, which the window is sized for.
constexpr int kTextWidth = 720, kTextHeight = 400;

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
    if (stats_) {
      std::fprintf(stderr, "%s: frames: %llu virtual, %llu changed, %llu presented\n",
                   title_.c_str(), static_cast<unsigned long long>(virtual_frames_),
                   static_cast<unsigned long long>(changed_),
                   static_cast<unsigned long long>(presented_));
      if (audio_frames_) {
        const double seconds = static_cast<double>(audio_frames_) / 44100;
        const double ms =
            std::chrono::duration<double, std::milli>(machine_.AudioRenderTime()).count();
        std::fprintf(stderr, "%s: audio: %.1f s of sound made in %.0f ms (%.2f %% of a core)\n",
                     title_.c_str(), seconds, ms, ms / seconds / 10);
      }
      if (canvas_)
        std::fprintf(stderr, "%s: renderer: %s\n", title_.c_str(), canvas_->Name().c_str());
    }
    audio_.reset();
    canvas_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    ReleaseStopSignals();
  }

  bool Init(const SdlOptions& o, std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's class is the desktop id, which docks match to the desktop
    // entry (unless the user's environment names another).
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
    // Asked before SDL's video starts here: the probe forks.
    const char* renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software_gl = !(renderer && *renderer) && OpenGlIsSoftware();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    // Without a display SDL may still pick a driver that shows nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && *asked)) {
      error = "no display available";
      return false;
    }
    stats_ = o.frame_stats;
    title_ = o.title;
    title_names_place_ = o.title_names_place;
    scaling_ = o.scaling;
    int w = 640 * o.scale, h = 480 * o.scale;
    if (o.scale <= 0) {
      SDL_Rect usable{0, 0, 1280, 960};
      SDL_GetDisplayUsableBounds(0, &usable);
      Size size = DefaultWindowSize(kTextWidth, kTextHeight, usable.w, usable.h);
      w = size.w;
      h = size.h;
    }
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                               h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    if (!OpenCanvas(software_gl, error)) return false;
    // After the renderer, which may create the window anew for its kind of drawing.
    window_manager_ = HasWindowManager(window_);
    SetIcon();
    if (!o.drops) SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    if (o.fullscreen) SetFullscreen(true);
    audio_ = SdlAudio::Open();
    if (!audio_) std::fprintf(stderr, "%s: no audio device; running silent\n", o.title.c_str());
    CatchStopSignals();
    SDL_StartTextInput();
    start_ = SDL_GetPerformanceCounter();
    return true;
  }

  void OnFrame(const pc::video::Frame& f) override {
    ++virtual_frames_;
    // Only a changed picture needs rendering and presenting (idle stays idle).
    if (have_shown_ && pc::video::SamePicture(f, shown_)) return;
    shown_ = f;
    ++changed_;
    have_shown_ = true;
    dirty_ = true;
  }

  bool HearsAudio() const override { return audio_ != nullptr; }

  std::string TakeDroppedPath() override { return std::exchange(dropped_, std::string()); }

  void OnAudio(const std::int16_t* samples, std::size_t frames) override {
    if (!audio_) return;
    audio_->Queue(samples, frames);
    audio_frames_ += frames;
  }

  void Sync(pc::Micros now) override {
    // With nothing new to show, the machine runs a little ahead of real time
    // before the host sleeps: one wake-up for several machine events.
    if (!dirty_) {
      const std::int64_t ahead = static_cast<std::int64_t>(now) - RealMicros();
      if (ahead > 0 && ahead < kLeadMicros) return;
    }
    bool drained = false;  // a wait just ended without an event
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
      if (ahead <= 0) {
        if (!drained) Pump();  // the waits below take the events otherwise
        return;
      }
      SDL_Event e;
      // One wait for the whole lead (a signal or an event ends it early).
      int ms =
          static_cast<int>(std::min<std::int64_t>((ahead + 999) / 1000, kLeadMicros / 1000 + 20));
      // A wait this long hides letting a silent sound device go (closing
      // waits for the device's thread, at most one of its 46 ms periods).
      if (audio_ && ms >= kRestMs) audio_->Rest();
      drained = !SDL_WaitEventTimeout(&e, ms);
      if (!drained) Handle(e);
      if (StopSignal()) throw pc::HostStop{128 + StopSignal()};
    }
  }

 private:
  std::int64_t RealMicros() const {
    Uint64 d = SDL_GetPerformanceCounter() - start_, f = SDL_GetPerformanceFrequency();
    return static_cast<std::int64_t>(d / f * 1000000 + d % f * 1000000 / f);
  }

  void Pump() {
    if (StopSignal()) throw pc::HostStop{128 + StopSignal()};
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        throw pc::HostStop{0};
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          SetFullscreen(!fullscreen_);
          return;
        }
        if (auto k = KeyOf(e.key.keysym)) machine_.PushKey(*k);
        break;
      case SDL_TEXTINPUT:
        for (const char* p = e.text.text; *p; ++p)
          if (auto k = KeyForChar(*p)) machine_.PushKey(*k);
        break;
      case SDL_DROPFILE:
        Dropped(e.drop.file);
        break;
      case SDL_MOUSEWHEEL: {
        // The wheel moves as the arrow keys do: the viewer scrolls, the list moves.
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        for (int i = 0; i < std::min(std::abs(steps), 3); ++i)
          machine_.PushKey(pc::kbd::Key{0, steps > 0 ? pc::kbd::kScanUp : pc::kbd::kScanDown});
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Redraw();
        break;
      case SDL_RENDER_DEVICE_RESET:  // the textures are gone with the device
      case SDL_RENDER_TARGETS_RESET:
        Redraw();
        break;
    }
  }

  // A file, folder or archive dropped on the window: the run stops and
  // starts over there, as `quillbeam PATH` would.
  void Dropped(char* file) {
    if (!file) return;
    dropped_ = file;
    SDL_free(file);
    if (!dropped_.empty()) throw pc::HostStop{0};
  }

  void SetIcon() {
    IconPixels icon = WindowIcon();
    if (icon.rgba.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  // The program's name, and what it shows: "quillbeam — C:\ART\LOGO.ANS".
  void UpdateTitle() {
    if (!title_names_place_) return;
    std::string place = machine_.ShownPlace();
    if (place == shown_place_) return;
    shown_place_ = place;
    std::string title = title_, plain = title_;
    if (!place.empty()) {
      title += " \u2014 " + place;
      plain += " - " + place;
    }
    SDL_SetWindowTitle(window_, title.c_str());
    SetX11Title(window_, title, plain);
  }

  // Without a window manager, full screen is a borderless window over the
  // whole display, which the X server gives at once.
  void SetFullscreen(bool on) {
    fullscreen_ = on;
    dirty_ = have_shown_;
    if (window_manager_) {
      SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    if (on) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect display{0, 0, 0, 0};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      MoveResize(display);
    } else {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      MoveResize(windowed_);
    }
  }

  // Straight to the X server: SDL's own move waits for a window manager's
  // answer and is dropped without one. SDL learns the new size from the
  // server's notice, which redraws the picture.
  void MoveResize(const SDL_Rect& r) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QB_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      XMoveResizeWindow(info.info.x11.display, info.info.x11.window, r.x, r.y,
                        static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
      XFlush(info.info.x11.display);
      return;
    }
#endif
    SDL_SetWindowSize(window_, r.w, r.h);
    SDL_SetWindowPosition(window_, r.x, r.y);
  }

  void Redraw() {
    if (canvas_) canvas_->Invalidate();
    dirty_ = have_shown_;
  }

  // The window's own framebuffer, scaled on the CPU, when OpenGL is drawn by
  // the CPU anyway; otherwise (or when SDL_RENDER_DRIVER is set) SDL's renderer.
  bool OpenCanvas(bool software_gl, std::string& error) {
    if (software_gl) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      std::string unused;
      canvas_ = OpenFramebufferCanvas(window_, unused);
    }
    if (!canvas_) canvas_ = OpenRendererCanvas(window_, error);
    if (!canvas_) error = "cannot draw in the window: " + error;
    return canvas_ != nullptr;
  }

  // Renders the picture and hands the canvas the rows that changed.
  void Present() {
    dirty_ = false;
    UpdateTitle();
    std::swap(image_, last_image_);
    pc::video::RenderPixels(shown_, image_);
    const int w = image_.width, h = image_.height;
    RowSpan rows{0, h - 1};
    if (last_image_.width == w && last_image_.height == h)
      rows = ChangedRows(image_.pixels.data(), last_image_.pixels.data(), w, h);
    canvas_->Show(image_, rows, scaling_);
    ++presented_;
  }

  pc::Machine& machine_;
  bool closed_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowCanvas> canvas_;
  Scaling scaling_ = Scaling::Sharp;
  std::unique_ptr<SdlAudio> audio_;
  Uint64 start_ = 0;
  pc::video::Frame shown_;
  pc::video::PixelImage image_, last_image_;
  bool have_shown_ = false, dirty_ = false, fullscreen_ = false, window_manager_ = true;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place before full screen (no window manager)
  std::uint64_t presented_ = 0, virtual_frames_ = 0, changed_ = 0, audio_frames_ = 0;
  bool stats_ = false;
  std::string title_;  // the program's name, for its messages
  bool title_names_place_ = false;
  std::string shown_place_;  // what the title names
  std::string dropped_;      // a path dropped on the window, until taken
};

}  // namespace

bool DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return (d && *d) || (w && *w) || (v && *v);
}

std::string SdlVersionText() {
  SDL_version built, linked;
  SDL_VERSION(&built);
  SDL_GetVersion(&linked);
  char text[64];
  std::snprintf(text, sizeof text, "SDL %d.%d.%d (built with %d.%d.%d)", linked.major, linked.minor,
                linked.patch, built.major, built.minor, built.patch);
  return text;
}

std::unique_ptr<Frontend> CreateSdlHost(const SdlOptions& options, pc::Machine& machine,
                                        std::string& error) {
  if (!DisplayAvailable()) {
    error = "no display available";
    return nullptr;
  }
  auto host = std::make_unique<SdlHost>(machine);
  if (!host->Init(options, error)) return nullptr;
  return host;
}

}  // namespace frontend
