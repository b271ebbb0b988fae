// Converts drawn text screens into C++ arrays of 4000 bytes:
//   screengen OUT.inc [--version=TEXT] NAME=SCREEN.txt [NAME=SCREEN.txt ...]
//
// With --version, every "@@@@" in the characters becomes TEXT (four
// characters, so the drawing keeps its width), e.g. the version "0.2c".
//
// A screen file holds optional "#" comment lines, then three sections of 25
// lines each:
//   [chars]  the characters, as UTF-8 text of code page 437 glyphs
//   [fg]     one hex digit per cell: foreground colour 0-F
//   [bg]     one hex digit per cell: background 0-7 (8-F also set blink)
// Lines shorter than 80 cells are padded with spaces, colour 7 and
// background 0, so editors that strip trailing blanks do no harm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Unicode code points of the 256 code page 437 glyphs.
constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr int kRows = 25, kCols = 80;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "screengen: %s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

// Decodes one UTF-8 line into code points.
std::vector<char32_t> DecodeUtf8(const std::string& s, const std::string& where) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = s[i];
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) Fail(where, "bad UTF-8");
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char c = s[i + k];
      if ((c & 0xC0) != 0x80) Fail(where, "bad UTF-8");
      cp = cp << 6 | (c & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string version_text;  // replaces kVersionMark
constexpr std::string_view kVersionMark = "@@@@";

std::vector<std::uint8_t> ReadScreen(const std::string& path) {
  std::map<char32_t, std::uint8_t> to437;
  // Glyph 0 shows blank like the space; a space in the drawing is 0x20.
  for (int i = 255; i >= 1; --i) to437[kCp437[i]] = static_cast<std::uint8_t>(i);
  std::ifstream in(path);
  if (!in) Fail(path, "cannot read");
  std::map<std::string, std::vector<std::string>> sections;
  std::vector<std::string>* current = nullptr;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "[chars]" || line == "[fg]" || line == "[bg]") {
      current = &sections[line];
      if (!current->empty()) Fail(path + ":" + std::to_string(number), "section repeated");
      continue;
    }
    if (!current) {
      if (!line.empty() && line[0] != '#')
        Fail(path + ":" + std::to_string(number), "text before [chars]");
      continue;
    }
    if (current->size() == kRows)
      Fail(path + ":" + std::to_string(number), "more than 25 lines in a section");
    if (current == &sections["[chars]"])
      for (std::size_t at; (at = line.find(kVersionMark)) != std::string::npos;) {
        if (version_text.empty()) Fail(path + ":" + std::to_string(number), "needs --version");
        line.replace(at, kVersionMark.size(), version_text);
      }
    current->push_back(line);
  }
  for (const char* name : {"[chars]", "[fg]", "[bg]"})
    if (sections[name].size() != kRows)
      Fail(path, std::string("section ") + name + " needs 25 lines");

  std::vector<std::uint8_t> cells(kRows * kCols * 2);
  for (int r = 0; r < kRows; ++r) {
    std::string where = path + " row " + std::to_string(r + 1);
    auto chars = DecodeUtf8(sections["[chars]"][r], where);
    auto fg = DecodeUtf8(sections["[fg]"][r], where);
    auto bg = DecodeUtf8(sections["[bg]"][r], where);
    if (chars.size() > kCols || fg.size() > kCols || bg.size() > kCols)
      Fail(where, "longer than 80 cells");
    chars.resize(kCols, U' ');
    fg.resize(kCols, U'7');
    bg.resize(kCols, U'0');
    for (int c = 0; c < kCols; ++c) {
      auto it = to437.find(chars[c]);
      if (it == to437.end())
        Fail(where + " column " + std::to_string(c + 1), "not a code page 437 glyph");
      int f = HexDigit(fg[c]), b = HexDigit(bg[c]);
      if (f < 0 || b < 0)
        Fail(where + " column " + std::to_string(c + 1), "colour is not a hex digit");
      cells[(r * kCols + c) * 2] = it->second;
      cells[(r * kCols + c) * 2 + 1] = static_cast<std::uint8_t>(b << 4 | f);
    }
  }
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screengen OUT.inc NAME=SCREEN.txt...\n");
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by screengen from the drawn screens; edit those instead.\n";
  out << "namespace shell {\n";
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--version=", 0) == 0) {
      version_text = arg.substr(10);
      if (version_text.size() != kVersionMark.size() || version_text.find('@') != std::string::npos)
        Fail(arg, "the version must be four characters");
      continue;
    }
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) Fail(arg, "expected NAME=FILE");
    auto cells = ReadScreen(arg.substr(eq + 1));
    out << "const std::uint8_t " << arg.substr(0, eq) << "[kScreenBytes] = {";
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k % 20 == 0) out << "\n ";
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02X,", cells[k]);
      out << hex;
    }
    out << "\n};\n";
  }
  out << "}  // namespace shell\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
