// The terminal frontend in a pseudo-terminal, read back through libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include "e2e.h"
#include "frontend/base/cp437.h"
#include "frontend/rooms.h"
#include "frontend/terminal/vterm_test_support.h"
#include "gif/gif_test_support.h"
#include "gif/picture_test_support.h"

namespace e2e {
namespace {

// A build without chafa shows a line in place of each picture.
constexpr char kNoPictures[] = "built without the terminal's pictures";

using frontend::TermCell;
using frontend::TermGrid;
using Clock = std::chrono::steady_clock;

// quillbeam on the slave side of a pty, its output fed into a test terminal.
class PtyRun {
 public:
  // `env`: NAME=VALUE settings over a 24-bit xterm (TERM=xterm-256color,
  // COLORTERM=truecolor); an empty value unsets.
  PtyRun(const std::vector<std::string>& args, const fs::path& cwd, int cols, int rows,
         const std::vector<std::pair<std::string, std::string>>& env = {})
      : term_(cols, rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      for (const auto& [name, value] : env)
        value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      std::vector<std::string> all{QB_QUILLBEAM};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(QB_QUILLBEAM, argv.data());
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads what the program writes for `ms`; returns the byte count.
  std::size_t Pump(int ms) {
    std::size_t total = 0;
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
      pollfd p{master_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) return total;
      char buf[65536];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return total;
      total += static_cast<std::size_t>(n);
      term_.Write(std::string_view(buf, static_cast<std::size_t>(n)));
      if (raw_.size() < (1u << 22)) raw_.append(buf, static_cast<std::size_t>(n));
      std::string answers = term_.TakeAnswers();
      Send(answer_ ? answer_(std::move(answers)) : answers);
    }
  }
  // What the test terminal answers goes through `f` (another terminal's
  // answers in its place).
  void Answer(std::function<std::string(std::string)> f) { answer_ = std::move(f); }
  // Pumps until `done` holds, at most `ms` on a quiet machine: four times
  // that, since a sanitizer build on two busy cores answers that much later
  // (a wait that holds returns as soon as it does).
  bool WaitFor(const std::function<bool()>& done, int ms) {
    auto until = Clock::now() + std::chrono::milliseconds(4 * ms);
    while (Clock::now() < until) {
      Pump(50);
      if (done()) return true;
    }
    return false;
  }
  void Send(const std::string& bytes) {
    if (!bytes.empty() && write(master_, bytes.data(), bytes.size()) < 0) ADD_FAILURE();
  }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    term_.Resize(cols, rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // The exit status, pumping output meanwhile; -1 when still running.
  int Wait(int ms) {
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!status_ && Clock::now() < until) {
      Pump(20);
      int st;
      if (waitpid(pid_, &st, WNOHANG) == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    Pump(50);
    return status_ ? *status_ : -1;
  }
  frontend::test_support::TestTerminal& term() { return term_; }
  // Everything the program wrote so far (the first 4 MiB).
  const std::string& raw() const { return raw_; }

 private:
  std::string raw_;
  std::function<std::string(std::string)> answer_;
  frontend::test_support::TestTerminal term_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

std::uint32_t DacRgb(const Json& dac, int index) {
  auto c = [&](int i) {
    return static_cast<std::uint32_t>((dac[index][i].integer() * 255 + 31) / 63);
  };
  return c(0) << 16 | c(1) << 8 | c(2);
}

// The 80x25 screen a headless run of the same folder shows after `ms`.
TermGrid MachineScreen(const fs::path& folder, int ms) {
  Session s;
  auto run =
      s.Wait(ms).Text("t").State("s").Run({"--drive=C=" + folder.string(), "/nosound"}, folder);
  std::string text = s.text("t");
  Json state = s.state("s");
  int start = state["crtc"]["start_address"].integer();
  TermGrid g(80, 25);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      int cell = (start + r * 80 + c) & 0x3FFF;
      auto ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(cell) * 2]);
      auto attr = static_cast<std::uint8_t>(text[static_cast<std::size_t>(cell) * 2 + 1]);
      g.at(r, c) =
          TermCell{frontend::Cp437ToUnicode(ch),
                   DacRgb(state["dac"], state["attribute_palette"][attr & 15].integer()),
                   DacRgb(state["dac"], state["attribute_palette"][(attr >> 4) & 7].integer())};
    }
  return g;
}

// The answers without DCS strings: a terminal that does not answer the
// 24-bit read-back (the test terminal keeps 24-bit colours).
std::string WithoutDcs(std::string answers) {
  for (std::size_t at; (at = answers.find("\x1bP")) != std::string::npos;) {
    const std::size_t end = answers.find("\x1b\\", at);
    answers.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  return answers;
}

class TerminalE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    pack_.Write("HELLO.ANS", "\x1b[1;33mhello\x1b[0m\r\n");
    pack_.Write("sub/INNER.NFO", "x");
  }
  // Shows `picture` in symbols and waits for at least `min_colours`
  // background colours on the screen; Ctrl+C then ends the run.
  void ExpectDrawnInSymbols(const fs::path& picture, std::size_t min_colours) const {
    PtyRun run({"--frontend=terminal", "--terminal-graphics=symbols", picture.string(), "/nosound"},
               pack_.path(), 80, 25);
    auto colours = [&] {
      std::set<std::uint32_t> seen;
      for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) seen.insert(run.term().Cell(r, c).bg);
      return seen.size();
    };
    EXPECT_TRUE(run.WaitFor([&] { return colours() >= min_colours; }, 15000))
        << "the picture never showed: " << colours() << " colours";
    run.Send("\x03");
    EXPECT_EQ(run.Wait(5000), 130);
  }
  Scratch pack_;
};

TEST_F(TerminalE2E, TheBrowserIsTheMachineScreenCentredAndCtrlCRestoresTheTerminal) {
  TermGrid want = MachineScreen(pack_.path(), 4000);
  // The pack is the root of C:, so the path on screen does not depend on
  // what else the temporary folder holds (its alias could change between runs).
  PtyRun run({"--frontend=terminal", "--drive=C=" + pack_.path().string(), "/nosound"},
             pack_.path(), 100, 31);
  EXPECT_TRUE(run.WaitFor([&] { return run.term().Grid(3, 10, 80, 25) == want; }, 15000))
      << "the terminal never showed the machine's screen";
  EXPECT_TRUE(run.term().alt_screen());
  // Nothing changes on the screen: nothing is written. Half a second holds
  // two blink and four cursor phases of the machine's frames (they turn
  // every 16 and 8 frames at 70 Hz) and some thirty draw slots: a terminal
  // that redraws on a frame, a phase or a timer of its own writes in it.
  EXPECT_EQ(run.Pump(500), 0u) << "bytes written over 0.5 s of an unchanged screen";

  run.Resize(120, 40);
  EXPECT_TRUE(run.WaitFor([&] { return run.term().Grid(7, 20, 80, 25) == want; }, 5000))
      << "not redrawn centred after a resize";
  run.Resize(70, 20);
  auto row_text = [&](int row) {
    std::string s;
    for (int c = 0; c < 70; ++c) {
      char32_t ch = run.term().Cell(row, c).ch;
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  };
  EXPECT_TRUE(run.WaitFor([&] { return row_text(10).find("80x25") != std::string::npos; }, 5000))
      << row_text(10);

  run.Send("\x03");
  EXPECT_EQ(run.Wait(5000), 130);
  EXPECT_FALSE(run.term().alt_screen());
  EXPECT_TRUE(run.term().cursor_visible());
}

TEST_F(TerminalE2E, KeysFromTheTerminalDriveTheProgram) {
  PtyRun run({"--frontend=terminal", "/nosound"}, pack_.path(), 80, 25);
  auto shows = [&](const char* text) {
    std::string all;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        char32_t ch = run.term().Cell(r, c).ch;
        all += ch < 128 ? static_cast<char>(ch) : '?';
      }
    return all.find(text) != std::string::npos;
  };
  ASSERT_TRUE(run.WaitFor([&] { return shows("HELLO.ANS"); }, 15000));
  run.Pump(1500);
  // End selects the last entry (the file); Enter shows it; Esc (alone, after
  // the timeout) goes back; Esc again leaves the program.
  run.Send("\x1b[F");
  run.Pump(300);
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor([&] { return shows("hello") && !shows("HELLO.ANS"); }, 10000));
  run.Send("\x1b");
  ASSERT_TRUE(run.WaitFor([&] { return shows("HELLO.ANS"); }, 10000));
  run.Pump(1000);
  run.Send("\x1b");
  EXPECT_EQ(run.Wait(15000), 0);
  EXPECT_FALSE(run.term().alt_screen());
}

// A graphics mode goes through the picture module, loaded for the first
// picture: the screen fills with coloured symbols.
TEST_F(TerminalE2E, APictureIsDrawnInSymbols) {
  if (!frontend::rooms::kTerminalPictures) GTEST_SKIP() << kNoPictures;
  gif::test_support::Picture p = gif::test_support::MakePicture(
      320, 200, 16, [](unsigned x, unsigned y) { return (x / 40 + y / 25) % 16; });
  const gif::test_support::Bytes b = gif::test_support::WriteGif(p);
  const fs::path gif = pack_.Write("BARS.GIF", std::string(b.begin(), b.end()));
  ExpectDrawnInSymbols(gif, 8);
}

// The terminal's colour depth: 24-bit where COLORTERM says so, xterm's 256
// for *-256color, the 16 ANSI colours for the Linux console (and other
// terminals), whose symbols are half blocks only.
TEST_F(TerminalE2E, ColoursInTheTerminalsDepth) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* sgr;  // written
    std::vector<const char*> never;
  } cases[] = {
      {"xterm-256color", "truecolor", "38;2;", {"38;5;"}},
      {"xterm-256color", "", "38;5;", {"38;2;"}},
      {"linux", "", "\x1b[", {"38;2;", "38;5;", "48;2;", "48;5;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorterm);
    PtyRun run({"--frontend=terminal", "--terminal-graphics=symbols", "/nosound"}, pack_.path(), 80,
               25, {{"TERM", c.term}, {"COLORTERM", c.colorterm}});
    run.Answer(WithoutDcs);
    auto colours = [&] {
      std::set<std::uint32_t> seen;
      for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) seen.insert(run.term().Cell(r, col).fg);
      return seen.size();
    };
    EXPECT_TRUE(run.WaitFor([&] { return colours() >= 5; }, 15000)) << colours() << " colours";
    // What was drawn: after the start-up queries, which end asking for the
    // device attributes (the 24-bit read-back sets a 24-bit colour).
    const std::size_t asked = run.raw().find("\x1b[c");
    const std::string drawn = run.raw().substr(asked == std::string::npos ? 0 : asked + 3);
    EXPECT_NE(drawn.find(c.sgr), std::string::npos);
    for (const char* never : c.never) EXPECT_EQ(drawn.find(never), std::string::npos) << never;
    run.Send("\x03");
    EXPECT_EQ(run.Wait(5000), 130);
  }
}

TEST_F(TerminalE2E, TheLinuxConsoleGetsHalfBlocksOnly) {
  if (!frontend::rooms::kTerminalPictures) GTEST_SKIP() << kNoPictures;
  gif::test_support::Picture p =
      gif::test_support::MakePicture(320, 200, 16, [](unsigned x, unsigned y) {
        // Rings: curved edges through every part of the cells.
        const int dx = static_cast<int>(x) - 160, dy = static_cast<int>(y) - 100;
        return (dx * dx + dy * dy * 4) / 900 % 2 ? 15u : 0u;
      });
  gif::test_support::Bytes b = gif::test_support::WriteGif(p);
  constexpr std::size_t kColour15 = 13 + 15 * 3;  // in the global table, after the header
  b[kColour15] = 0xFF, b[kColour15 + 1] = 0, b[kColour15 + 2] = 0xFF;
  const fs::path gif = pack_.Write("FINE.GIF", std::string(b.begin(), b.end()));
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    PtyRun run({"--frontend=terminal", "--terminal-graphics=symbols", gif.string(), "/nosound"},
               pack_.path(), 80, 25, {{"TERM", term}});
    int blocks = 0, quadrants = 0, letters = 0;
    auto count = [&] {  // the picture, once the title and the list are gone
      blocks = quadrants = letters = 0;
      for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) {
          const char32_t ch = run.term().Cell(r, col).ch;
          blocks += ch >= U'\u2580' && ch <= U'\u259F';
          quadrants += ch >= U'\u2596' && ch <= U'\u259F';
          letters += ch >= U'a' && ch <= U'z';
        }
      return blocks > 100 && letters == 0;
    };
    EXPECT_TRUE(run.WaitFor(count, 15000)) << blocks << " block symbols";
    if (std::string(term) == "linux") {
      EXPECT_EQ(quadrants, 0) << "the console font has no quadrants";
    } else {
      EXPECT_GT(quadrants, 0);
    }
    run.Send("\x03");
    EXPECT_EQ(run.Wait(5000), 130);
  }
}

// Asked, a terminal that keeps a 24-bit colour gets 24-bit colours whatever
// TERM says and whatever the picture protocol; told by COLORTERM, it is not
// asked.
TEST_F(TerminalE2E, ATerminalThatAnswersGetsTwentyFourBitColour) {
  struct Case {
    const char* graphics;
    const char* colorterm;
    bool asked;
  } cases[] = {{"auto", "", true}, {"symbols", "", true}, {"symbols", "truecolor", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graphics) + " COLORTERM=" + c.colorterm);
    PtyRun run(
        {"--frontend=terminal", std::string("--terminal-graphics=") + c.graphics, "/nosound"},
        pack_.path(), 80, 25, {{"TERM", "xterm-256color"}, {"COLORTERM", c.colorterm}});
    auto shows = [&] {
      std::string all;
      for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) {
          const char32_t ch = run.term().Cell(r, col).ch;
          all += ch < 128 ? static_cast<char>(ch) : '?';
        }
      return all.find("HELLO.ANS") != std::string::npos;
    };
    ASSERT_TRUE(run.WaitFor(shows, 15000));
    EXPECT_EQ(run.raw().find("\x1bP$qm") != std::string::npos, c.asked);
    EXPECT_NE(run.raw().find("38;2;"), std::string::npos);
    run.Send("\x03");
    EXPECT_EQ(run.Wait(5000), 130);
  }
}

// A tty without the size in pixels: the sixel picture is sized from the
// terminal's answers about its cells (XTWINOPS), or from 10x20 cells when
// nothing sensible answers. 80x25 cells, the last row kept free.
TEST_F(TerminalE2E, SixelPicturesAreSizedFromTheTerminalsCells) {
  if (!frontend::rooms::kTerminalPictures) GTEST_SKIP() << kNoPictures;
  const gif::test_support::Picture p = gif::test_support::MakePicture(
      320, 200, 16, [](unsigned x, unsigned y) { return (x / 40 + y / 25) % 2 ? 15u : 1u; });
  const gif::test_support::Bytes b = gif::test_support::WriteGif(p);
  const fs::path gif = pack_.Write("CHECKS.GIF", std::string(b.begin(), b.end()));
  struct Case {
    const char* name;
    const char* answers;  // before the device attributes
    int w, h;             // the sixel image's size
  } cases[] = {
      {"both", "\x1b[6;13;6t\x1b[4;600;960t", 69 * 6, 24 * 13},  // the cell's own answer
      {"cell only", "\x1b[6;16;8t", 64 * 8, 24 * 16},
      {"area only", "\x1b[4;600;960t", 64 * 12, 24 * 24},
      {"none", "", 64 * 10, 24 * 20},
      {"garbage", "\x1b[6;0;0t\x1b[6;;8t\x1b[4;99999999999;9t\x1b[6;13;6;1t", 64 * 10, 24 * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run({"--frontend=terminal", "--terminal-graphics=sixel", gif.string(), "/nosound"},
               pack_.path(), 80, 25);
    bool sent = false;
    run.Answer([&](std::string a) {
      const std::size_t attributes = a.find("\x1b[?");
      if (sent || attributes == std::string::npos) return a;
      sent = true;
      return a.insert(attributes, c.answers);
    });
    int w = 0, h = 0;
    auto sixel = [&] {  // the raster attributes: "Pan;Pad;Ph;Pv
      const std::size_t at = run.raw().find("q\"1;1;");
      return at != std::string::npos &&
             std::sscanf(run.raw().c_str() + at + 6, "%d;%d", &w, &h) == 2;
    };
    ASSERT_TRUE(run.WaitFor(sixel, 15000)) << "no sixel image";
    EXPECT_TRUE(sent);
    EXPECT_NE(run.raw().find("\x1b[16t\x1b[14t"), std::string::npos) << "not asked";
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    run.Send("\x03");
    EXPECT_EQ(run.Wait(5000), 130);
  }
}

// A terminal that cannot position the cursor is refused in one line.
TEST_F(TerminalE2E, ADumbTerminalIsRefused) {
  for (const char* term : {"dumb", ""}) {
    SCOPED_TRACE(term);
    PtyRun run({"--frontend=terminal", "/nosound"}, pack_.path(), 80, 25, {{"TERM", term}});
    EXPECT_EQ(run.Wait(10000), 69);
    std::string text;
    for (int col = 0; col < 80; ++col) {
      const char32_t ch = run.term().Cell(0, col).ch;
      text += ch < 128 ? static_cast<char>(ch) : '?';
    }
    EXPECT_TRUE(text.starts_with("quillbeam: TERM")) << text;
    EXPECT_FALSE(run.term().alt_screen());
    EXPECT_EQ(run.raw().find("\x1b[?1049h"), std::string::npos) << "the screen was never taken";
  }
}

TEST_F(TerminalE2E, ATrueColourPictureIsDrawnInSymbols) {
  if (!frontend::rooms::kTerminalPictures) GTEST_SKIP() << kNoPictures;
  const gif::test_support::Bytes b = gif::test_support::RgbPng(
      640, 480,
      [](std::uint32_t x, std::uint32_t y) { return (x / 80 * 0x1F0000u) | (y / 60 * 0x001F00u); });
  const fs::path png = pack_.Write("BARS.PNG", std::string(b.begin(), b.end()));
  ExpectDrawnInSymbols(png, 16);
}

// --frame-stats in the terminal: at the end, the frames the machine made,
// the changed ones and those written.
TEST_F(TerminalE2E, FrameStatsCountWhatWasWritten) {
  PtyRun run({"--frontend=terminal", "--frame-stats", "/nosound"}, pack_.path(), 80, 25);
  auto text = [&] {
    std::string all;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        char32_t ch = run.term().Cell(r, c).ch;
        all += ch < 128 ? static_cast<char>(ch) : '?';
      }
    return all;
  };
  ASSERT_TRUE(run.WaitFor([&] { return text().find("HELLO.ANS") != std::string::npos; }, 15000));
  run.Pump(1500);
  run.Send("\x1b");
  ASSERT_EQ(run.Wait(15000), 0);
  const std::string all = text();
  unsigned long long made = 0, changed = 0, written = 0, bytes = 0;
  const std::size_t at = all.find("frames: ");
  ASSERT_NE(at, std::string::npos) << all;
  ASSERT_EQ(std::sscanf(all.c_str() + at, "frames: %llu virtual, %llu changed, %llu written (%llu",
                        &made, &changed, &written, &bytes),
            4)
      << all.substr(at, 80);
  EXPECT_GT(made, 70u * 2) << "two seconds and more of frames";
  EXPECT_LE(changed, made);
  EXPECT_LE(written, changed);
  EXPECT_GE(written, 1u);
  EXPECT_GT(bytes, 80u * 25);
}

// Without a terminal on both standard input and output: one line saying
// which is not one, status 69.
TEST(TerminalE2ENoTerminal, ExitsUnavailableWithOneLineSayingWhich) {
  struct Case {
    bool in_tty, out_tty;
    const char* says;
  } cases[] = {{false, false, "standard input and output are not a terminal"},
               {true, false, "standard output is not a terminal (standard input is)"},
               {false, true, "standard input is not a terminal (standard output is)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Scratch dir;
    fs::path err = dir / "err.txt";
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(c.in_tty ? slave : null, 0);
      dup2(c.out_tty ? slave : null, 1);
      if (!std::freopen(err.c_str(), "w", stderr)) _exit(127);
      execl(QB_QUILLBEAM, QB_QUILLBEAM, "--frontend=terminal", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(slave);
    int st = 0;
    waitpid(pid, &st, 0);
    close(master);
    EXPECT_EQ(WEXITSTATUS(st), 69);
    std::string message = ReadFile(err);
    EXPECT_TRUE(message.starts_with("quillbeam: ")) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
}

}  // namespace
}  // namespace e2e
