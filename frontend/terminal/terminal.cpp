#include "frontend/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/base/cp437.h"
#include "frontend/capture/ansi_screen.h"
#include "frontend/terminal/colour.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/picture.h"
#include "frontend/terminal/screen.h"

extern char** environ;

namespace frontend {
namespace {

// Entering: alternate screen, no autowrap, hidden cursor, wheel reports
// (SGR form), kitty's unambiguous keys where offered. Leaving undoes each.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1006h\x1b[>1u";
constexpr char kLeave[] = "\x1b[<u\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::int64_t kCellIntervalUs = 1000000 / 60;   // text and symbols
constexpr std::int64_t kImageIntervalUs = 1000000 / 10;  // kitty, sixel, iTerm2 images
constexpr std::int64_t kFrameUs = 1000000 / 70;

// What the signal handlers and the exit path need, outside any object.
struct TermSave {
  int fd = -1;
  bool active = false;
  termios saved{};
};
TermSave g_term;
volatile std::sig_atomic_t g_signal = 0;  // SIGINT / SIGTERM / SIGHUP received
volatile std::sig_atomic_t g_winch = 0;
volatile std::sig_atomic_t g_stop = 0;  // SIGTSTP

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: only write() and tcsetattr().
void RestoreTerminal() {
  if (!g_term.active) return;
  g_term.active = false;
  WriteAll(g_term.fd, kLeave, sizeof kLeave - 1);
  tcsetattr(g_term.fd, TCSAFLUSH, &g_term.saved);
}

void OnSignal(int sig) {
  if (g_signal) {  // a second Ctrl+C while the program does not wait: leave now
    RestoreTerminal();
    _exit(128 + sig);
  }
  g_signal = sig;
}
void OnWinch(int) { g_winch = 1; }
void OnStop(int) { g_stop = 1; }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

bool EnterRaw(int fd) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  g_term.saved = t;
  g_term.fd = fd;
  // Keys one by one, no echo; Ctrl+C still raises SIGINT.
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  t.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | ISTRIP));
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSAFLUSH, &t) != 0) return false;
  g_term.active = true;
  WriteAll(fd, kEnter, sizeof kEnter - 1);
  return true;
}

std::uint32_t Rgb(const pc::video::Frame& f, std::uint8_t attr_index) {
  const auto& c = f.dac[f.attribute_palette[attr_index & 0x0F]];
  return static_cast<std::uint32_t>(pc::video::Expand6(c[0])) << 16 |
         static_cast<std::uint32_t>(pc::video::Expand6(c[1])) << 8 | pc::video::Expand6(c[2]);
}

class TerminalHost : public Frontend {
 public:
  TerminalHost(const TerminalOptions& o, pc::Machine& machine, OpenSoundOut open_sound)
      : options_(o), machine_(machine), open_sound_(open_sound) {}
  ~TerminalHost() override { Close(); }

  int Finish(const pc::RunResult& result) override {
    Close();
    // Like the DOS prompt following the closing screen.
    pc::MachineState s = machine_.State();
    if (result.exited && s.mode == pc::video::kModeText)
      std::fputs(TextScreenAsAnsi(machine_.TextMemory(), s.bios_row + 1).c_str(), stdout);
    return result.status;
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    RestoreTerminal();
    if (!audio_)
      std::fprintf(stderr, "%s: no audio device; running silent\n", options_.name.c_str());
    audio_.reset();
    if (options_.frame_stats) PrintStats();
  }

  // --frame-stats: frames the machine made, the changed ones, those
  // written to the terminal (and the bytes), and what the sound cost.
  void PrintStats() const {
    const char* name = options_.name.c_str();
    std::fprintf(stderr, "%s: frames: %llu virtual, %llu changed, %llu written (%llu bytes)\n",
                 name, static_cast<unsigned long long>(virtual_frames_),
                 static_cast<unsigned long long>(changed_), static_cast<unsigned long long>(drawn_),
                 static_cast<unsigned long long>(bytes_));
    if (!audio_frames_) return;
    const double seconds = static_cast<double>(audio_frames_) / 44100;
    const double ms = std::chrono::duration<double, std::milli>(machine_.AudioRenderTime()).count();
    std::fprintf(stderr, "%s: audio: %.1f s of sound made in %.0f ms (%.2f %% of a core)\n", name,
                 seconds, ms, ms / seconds / 10);
  }

  bool Init(std::string& error) {
    bool automatic = true;
    if (!ParseTermGraphics(options_.graphics, automatic, graphics_)) {
      error = "--terminal-graphics must be auto, kitty, sixel, iterm or symbols";
      return false;
    }
    // Explicitly asked-for images draw text modes as pixels too.
    pixel_text_ = !automatic && graphics_ != TermGraphics::kSymbols;
    // Before the screen is ours: a driver may still print.
    if (open_sound_) audio_ = open_sound_();
    if (!EnterRaw(in_)) {
      error = "cannot use the terminal";
      return false;
    }
    Install(SIGINT, OnSignal);
    Install(SIGTERM, OnSignal);
    Install(SIGHUP, OnSignal);
    Install(SIGWINCH, OnWinch);
    Install(SIGTSTP, OnStop);
    std::atexit(RestoreTerminal);
    // The terminal is asked only what its environment and tty leave open:
    // the picture protocol when not named, direct colour when COLORTERM and
    // TERM do not say, the cell size when the tty has no pixel size.
    const TermColours depth = ColourDepthOf(environ);
    QuerySize();
    Detect(automatic, depth != TermColours::kDirect, !tty_pixels_);
    cells_.SetColours(direct_colour_ ? TermColours::kDirect : depth);
    QuerySize();
    // The Linux console's default font has the half blocks, not the quadrants.
    const char* term = std::getenv("TERM");
    picture_.SetQuadrants(!(term && std::string_view(term) == "linux"));
    start_ = Clock::now();
    return true;
  }

  void OnFrame(const pc::video::Frame& f) override {
    ++virtual_frames_;
    if (have_frame_ && pc::video::SamePicture(f, frame_)) return;
    ++changed_;
    frame_ = f;
    have_frame_ = dirty_ = true;
  }

  bool HearsAudio() const override { return audio_ != nullptr; }
  void OnAudio(const std::int16_t* samples, std::size_t frames) override {
    audio_frames_ += frames;
    if (audio_) audio_->Queue(samples, frames);
  }

  void Sync(pc::Micros now) override {
    Poll(0);
    for (;;) {
      std::int64_t real = RealMicros();
      std::int64_t ahead = static_cast<std::int64_t>(now) - real;
      if (ahead < -250000) {  // stalled (suspended, slow terminal): re-anchor
        start_ = Clock::now() - std::chrono::microseconds(now);
        ahead = 0;
        real = static_cast<std::int64_t>(now);
      }
      std::int64_t next_draw = last_draw_ + Interval();
      if (dirty_ && ahead > -kFrameUs && real >= next_draw) {
        Draw();
        last_draw_ = real;
        continue;
      }
      if (ahead <= 0) return;
      std::int64_t wait = ahead;
      if (dirty_) wait = std::min(wait, std::max<std::int64_t>(next_draw - real, 0));
      Poll(static_cast<int>(std::min<std::int64_t>((wait + 999) / 1000, 50)));
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  std::int64_t RealMicros() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }
  std::int64_t NowMs() const { return RealMicros() / 1000; }

  std::int64_t Interval() const {
    bool image =
        graphics_ != TermGraphics::kSymbols && (frame_.mode != pc::video::kModeText || pixel_text_);
    return image ? kImageIntervalUs : kCellIntervalUs;
  }

  // Waits up to `ms` for input (and at most until a pending Esc resolves),
  // then handles input and signals.
  void Poll(int ms) {
    if (auto d = keys_.Deadline()) ms = std::clamp(static_cast<int>(*d - NowMs()), 0, ms);
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) Read();
    std::vector<pc::kbd::Key> keys;
    keys_.Flush(NowMs(), keys);
    Push(keys);
    Signals();
  }

  void Read() {
    char buf[4096];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n <= 0) return;
    std::vector<pc::kbd::Key> keys;
    keys_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), NowMs(), keys);
    Push(keys);
  }

  void Push(const std::vector<pc::kbd::Key>& keys) {
    for (const auto& k : keys) {
      if (k.ascii == 3)
        g_signal = SIGINT;  // Ctrl+C sent as a key (kitty keys)
      else
        machine_.PushKey(k);
    }
  }

  void Signals() {
    if (g_signal) {
      int sig = g_signal;
      throw pc::HostStop{128 + sig};
    }
    if (g_stop) {
      g_stop = 0;
      RestoreTerminal();
      Install(SIGTSTP, SIG_DFL);
      raise(SIGTSTP);  // stopped here until continued
      Install(SIGTSTP, OnStop);
      EnterRaw(in_);
      g_winch = 1;
    }
    if (g_winch) {
      g_winch = 0;
      QuerySize();
      Redraw();
    }
  }

  void QuerySize() {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      cols_ = ws.ws_col;
      rows_ = ws.ws_row;
      tty_pixels_ = ws.ws_xpixel && ws.ws_ypixel;
      // The tty's pixel size, else the terminal's answer; cells of unknown
      // size are taken as twice as tall as wide, as most are.
      const CellSize cell = answered_cell_.value_or(CellSize{10, 20});
      cell_w_ = ws.ws_xpixel ? ws.ws_xpixel / ws.ws_col : cell.w;
      cell_h_ = ws.ws_ypixel ? ws.ws_ypixel / ws.ws_row : cell.h;
    }
  }

  void Redraw() {
    cells_.Invalidate();
    image_shown_ = false;
    dirty_ = have_frame_;
  }

  // Asks the terminal what it draws, whether it keeps 24-bit colours and
  // how large its cells are, as needed, and waits briefly for the answers
  // (device attributes, asked last, always come last); keys typed
  // meanwhile are kept.
  void Detect(bool graphics, bool colour, bool cell) {
    if (!graphics && !colour && !cell) return;
    std::string ask = graphics ? kTermGraphicsQuery : "";
    if (colour) ask += kTermDirectColourQuery;
    if (cell) ask += kTermCellSizeQueries;
    ask += "\x1b[c";
    WriteAll(out_, ask.data(), ask.size());
    std::vector<std::string> answers;
    auto attributes = [](const std::string& a) { return a.starts_with("[?") && a.ends_with('c'); };
    auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until && std::none_of(answers.begin(), answers.end(), attributes)) {
      pollfd p{in_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) Read();
      for (auto& a : keys_.TakeAnswers()) answers.push_back(std::move(a));
    }
    std::string all;
    for (const auto& a : answers) all += a;
    if (graphics) graphics_ = DetectTermGraphics(environ, all);
    direct_colour_ = colour && AnswersDirectColour(all);
    if (cell) answered_cell_ = CellSizeFromAnswers(answers, cols_, rows_);
  }

  TermGrid TextGrid() const {
    const pc::video::Frame& f = frame_;
    TermGrid g(80, 25);
    const unsigned pitch = f.crtc.offset * 2u;
    const bool blink = (f.attribute_mode_control & 0x08) != 0;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        unsigned cell = (f.crtc.start_address + r * pitch + c) & 0x3FFF;
        std::uint8_t ch = f.memory[cell * 2], attr = f.memory[cell * 2 + 1];
        std::uint8_t fg = attr & 0x0F, bg = blink ? (attr >> 4) & 7 : attr >> 4;
        bool hidden = blink && (attr & 0x80) && !f.blink_phase;
        g.at(r, c) = TermCell{hidden ? U' ' : Cp437ToUnicode(ch), Rgb(f, fg), Rgb(f, bg)};
      }
    if (pc::video::CursorShapeVisible(f.crtc) && f.cursor_phase) {
      unsigned rel = (f.crtc.cursor_location - f.crtc.start_address) & 0x3FFFu;
      if (rel < 25 * pitch && rel % pitch < 80) {
        g.cursor_row = static_cast<int>(rel / pitch);
        g.cursor_col = static_cast<int>(rel % pitch);
      }
    }
    return g;
  }

  // One line that says what size is needed, centred.
  TermGrid TooSmall() const {
    std::string text = "needs an 80x25 terminal (this one is " + std::to_string(cols_) + "x" +
                       std::to_string(rows_) + ")";
    TermGrid g(cols_, 1);
    int start = std::max(0, (cols_ - static_cast<int>(text.size())) / 2);
    for (int i = 0; i < static_cast<int>(text.size()) && start + i < cols_; ++i)
      g.at(0, start + i).ch = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    return g;
  }

  void Draw() {
    dirty_ = false;
    std::string out;
    if (frame_.mode == pc::video::kModeText && !pixel_text_) {
      if (cols_ < 80 || rows_ < 25) {
        out = LeaveImage() + cells_.Update(TooSmall(), rows_ / 2, 0);
      } else {
        out = LeaveImage() + cells_.Update(TextGrid(), (rows_ - 25) / 2, (cols_ - 80) / 2);
      }
    } else {
      pc::video::RenderFrame(frame_, image_);
      TermArea area = graphics_ == TermGraphics::kSixel
                          ? FitSixelPicture(cols_, rows_, cell_w_, cell_h_)
                          : FitPicture(cols_, rows_, cell_w_, cell_h_);
      if (graphics_ == TermGraphics::kSymbols) {
        out = cells_.Update(picture_.Symbols(image_.rgb.data(), image_.width, image_.height, area),
                            area.top, area.left);
      } else {
        if (!image_shown_) out = "\x1b[0m\x1b[2J";
        cells_.Invalidate();
        out += "\x1b[" + std::to_string(area.top + 1) + ";" + std::to_string(area.left + 1) + "H";
        if (graphics_ == TermGraphics::kKitty) out += "\x1b_Ga=d,d=A\x1b\\";
        out += picture_.Image(graphics_, image_.rgb.data(), image_.width, image_.height, area,
                              cell_w_, cell_h_);
        image_shown_ = true;
      }
    }
    WriteAll(out_, out.data(), out.size());
    bytes_ += out.size();
    if (!out.empty()) ++drawn_;
  }

  // Text after an image: the image goes (kitty keeps images under text).
  std::string LeaveImage() {
    if (!image_shown_) return "";
    image_shown_ = false;
    cells_.Invalidate();
    return graphics_ == TermGraphics::kKitty ? "\x1b_Ga=d,d=A\x1b\\" : "";
  }

  TerminalOptions options_;
  pc::Machine& machine_;
  OpenSoundOut open_sound_;
  bool closed_ = false;
  int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
  TermGraphics graphics_ = TermGraphics::kSymbols;
  bool pixel_text_ = false;
  bool direct_colour_ = false;  // the terminal said it keeps 24-bit colours
  std::unique_ptr<SoundOut> audio_;
  TermKeyDecoder keys_;
  TermCanvas cells_;
  TermPicture picture_;
  pc::video::Frame frame_;
  pc::video::Image image_;
  bool have_frame_ = false, dirty_ = false, image_shown_ = false;
  int cols_ = 80, rows_ = 24, cell_w_ = 10, cell_h_ = 20;
  bool tty_pixels_ = false;                // the tty says the size in pixels
  std::optional<CellSize> answered_cell_;  // the terminal's, when asked
  Clock::time_point start_;
  std::int64_t last_draw_ = -kImageIntervalUs;
  std::uint64_t bytes_ = 0;
  std::uint64_t virtual_frames_ = 0, changed_ = 0, drawn_ = 0, audio_frames_ = 0;
};

}  // namespace

bool TerminalAvailable() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::string NotATerminal() {
  const bool in = isatty(STDIN_FILENO), out = isatty(STDOUT_FILENO);
  if (in && out) return "";
  if (in) return "standard output is not a terminal (standard input is)";
  if (out) return "standard input is not a terminal (standard output is)";
  return "standard input and output are not a terminal";
}

std::unique_ptr<Frontend> CreateTerminalHost(const TerminalOptions& options, pc::Machine& machine,
                                             OpenSoundOut open_sound, std::string& error) {
  error = NotATerminal();
  if (error.empty()) error = TerminalCannotDraw(environ);
  if (!error.empty()) return nullptr;
  auto host = std::make_unique<TerminalHost>(options, machine, open_sound);
  if (!host->Init(error)) return nullptr;
  return host;
}

}  // namespace frontend
