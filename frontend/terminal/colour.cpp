/*
 * Judges from the environment, a terminal's reply and its compiled terminfo entry what colours a
 * terminal shows and whether a screen can be drawn on it. Colour depth comes from COLORTERM and
 * TERM alone; the reply to the direct-colour query is judged apart from it. Both nearest-colour
 * searches rank palette entries by one squared RGB distance. The drawing check reads an entry from
 * disk, parses it, and falls back on a list of name prefixes when that gives no verdict. No state
 * is kept between calls, so they need no order.
 */
#include "frontend/terminal/colour.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace frontend {
namespace {

// The result is a view into envp's own string, not a copy. Unset and set to nothing both come back
// empty. Checking for '=' right after the name keeps TERM from matching TERMINFO=.
std::string_view Env(char** envp, std::string_view name) {
  for (char** e = envp; e && *e; ++e) {
    std::string_view kv = *e;
    if (kv.size() > name.size() && kv.starts_with(name) && kv[name.size()] == '=')
      return kv.substr(name.size() + 1);
  }
  return {};
}

// The VGA text colours in ANSI order: black, red, green, yellow (brown),
// blue, magenta, cyan, white; then the bright ones.
constexpr std::array<std::uint32_t, 16> kAnsiAsVga = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// The square root is left out because only the order of distances matters. The largest sum, 3 *
// 255 * 255 = 195075, fits an int easily.
int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// n must be 16 to 255, as a lower one would index kLevels below zero. Colour 67 gives i = 51, so
// levels 1, 2 and 3: 0x5F87AF. Colour 244 is a grey of 8 + 12 * 10 = 128.
std::uint32_t Xterm256Rgb(int n) {
  if (n >= 232) {
    const std::uint32_t v = static_cast<std::uint32_t>(8 + (n - 232) * 10);
    return v << 16 | v << 8 | v;
  }
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = n - 16;
  return static_cast<std::uint32_t>(kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 |
                                    kLevels[i % 6]);
}

// Little-endian and signed, so FF FF reads as -1. The caller must make sure that at + 1 is inside
// b.
int Short(std::string_view b, std::size_t at) {
  const int v = static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

// The entry's file in the folders terminfo searches, read up to 64 KiB.
std::optional<std::string> ReadEntry(char** envp, std::string_view term) {
  std::vector<std::string> dirs;
  if (auto t = Env(envp, "TERMINFO"); !t.empty()) dirs.emplace_back(t);
  if (auto h = Env(envp, "HOME"); !h.empty()) dirs.push_back(std::string(h) + "/.terminfo");
  for (std::string_view list = Env(envp, "TERMINFO_DIRS"); !list.empty();) {
    const std::size_t colon = list.find(':');
    // An empty item adds no folder: "a::b" gives a and b.
    if (colon != 0) dirs.emplace_back(list.substr(0, colon));
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.push_back(d);
  constexpr std::size_t kMaxEntry = 65536;
  // The first file that opens decides, even if its bytes turn out to be no entry. term must not be
  // empty, since its first letter names the subfolder.
  for (const std::string& dir : dirs) {
    std::ifstream in(dir + "/" + term[0] + "/" + std::string(term), std::ios::binary);
    if (!in) continue;
    std::string bytes(kMaxEntry, '\0');
    in.read(bytes.data(), kMaxEntry);
    // Cut to what was really read, so the parser's bounds checks see the true length.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }
  return std::nullopt;
}

bool KnownKind(std::string_view term) {
  for (std::string_view kind : {"xterm", "screen", "tmux", "linux", "vt1", "vt2", "rxvt", "konsole",
                                "gnome", "alacritty", "foot", "kitty", "st", "putty", "wezterm"})
    if (term.starts_with(kind)) return true;
  return false;
}

}  // namespace

TermColours ColourDepthOf(char** envp) {
  const std::string_view colorterm = Env(envp, "COLORTERM"), term = Env(envp, "TERM");
  if (colorterm == "truecolor" || colorterm == "24bit" || term.ends_with("-direct"))
    return TermColours::kDirect;
  if (term.ends_with("-256color")) return TermColours::k256;
  return TermColours::k16;
}

bool AnswersDirectColour(const std::string& answers) {
  const std::size_t at = answers.find("1$r");
  if (at == std::string::npos) return false;
  const std::string_view sgr = std::string_view(answers).substr(at + 3);
  for (std::string_view kept : {"48;2;1;2;3m", "48:2:1:2:3m", "48:2::1:2:3m"})
    if (sgr.find(kept) != std::string_view::npos) return true;
  return false;
}

int AnsiColourOf(std::uint32_t rgb) {
  int best = 0;
  // The strict comparison keeps the lower number on a tie.
  for (int i = 1; i < 16; ++i)
    if (Distance(rgb, kAnsiAsVga[i]) < Distance(rgb, kAnsiAsVga[best])) best = i;
  return best;
}

int Xterm256ColourOf(std::uint32_t rgb) {
  int best = 16;
  for (int n = 17; n < 256; ++n)
    if (Distance(rgb, Xterm256Rgb(n)) < Distance(rgb, Xterm256Rgb(best))) best = n;
  return best;
}

std::optional<bool> TerminfoHasCursorAddressing(std::string_view b) {
  constexpr std::size_t kHeader = 12;
  if (b.size() < kHeader) return std::nullopt;
  const int magic = Short(b, 0);
  if (magic != 0432 && magic != 01036) return std::nullopt;
  const int names = Short(b, 2), bools = Short(b, 4), nums = Short(b, 6), strs = Short(b, 8);
  // A negative count would become a huge offset once cast to size_t.
  if (names < 0 || bools < 0 || nums < 0 || strs < 0) return std::nullopt;
  std::size_t at = kHeader + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<std::size_t>(nums) * (magic == 01036 ? 4 : 2);
  constexpr int kCup = 10;  // cursor_address, the eleventh string
  // String offsets take two bytes in both formats; only the numbers widen to four.
  const std::size_t offsets_end = at + static_cast<std::size_t>(strs) * 2;
  if (offsets_end > b.size()) return std::nullopt;
  if (strs <= kCup) return false;
  // An absent string is stored as -1 and a cancelled one as -2, so any offset from 0 up means the
  // string is there.
  return Short(b, at + kCup * 2) >= 0;
}

std::string TerminalCannotDraw(char** envp) {
  const std::string_view term = Env(envp, "TERM");
  if (term.empty()) return "TERM is not set: the terminal's kind is unknown";
  // TERM becomes part of a file path, where a slash would lead out of the terminfo folders.
  if (term.find('/') != std::string_view::npos) return "TERM=" + std::string(term) + " is unknown";
  const std::optional<std::string> entry = ReadEntry(envp, term);
  std::optional<bool> cup;
  if (entry) cup = TerminfoHasCursorAddressing(*entry);
  // A parsed entry outranks the name. The prefix list counts only when no file was found or its
  // bytes were no entry.
  if (cup.value_or(KnownKind(term))) return "";
  return "TERM=" + std::string(term) +
         (entry ? " cannot position the cursor" : " is unknown and may not position the cursor");
}

}  // namespace frontend
