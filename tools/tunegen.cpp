// Builds the viewer's background tune, an HSC module, from its text
// notation (sound/tune/*.tune) into a C++ source defining BuiltInTune.
//
//   tunegen INPUT.tune OUTPUT.cpp
//
// Notation, one statement per line; a word starting with '#' begins a comment:
//   channel N NAME                 channel N and its instrument N get a name
//   instrument NAME [like OTHER]   the instrument of channel NAME (a copy of OTHER)
//     carrier|modulator KEY=V...   mult ksl tl ar dr sl rr egt vib am ksr ws
//     voice KEY=V...               feedback additive finetune
//   define MACRO TOKENS...         a named run of tokens, used as $MACRO
//   pattern P                      the following channel lines fill pattern P
//     NAME: TOKENS...              appended to that channel of the pattern
//   order P P ...                  the order list; the end mark is added
// A token is a note (c d e f g a b, then # or b, then the octave 0-7), '-'
// (key off) or '.' (hold), with an optional ':ROWS' length that later tokens
// of the line keep, and an optional '*COUNT' repeat. Every channel that a
// pattern names must fill exactly its 64 rows.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 9;
constexpr int kRows = 64;
constexpr int kPositions = 51;
constexpr std::uint8_t kKeyOff = 0x7F;

struct Op {
  int mult = 1, ksl = 0, tl = 63, ar = 15, dr = 0, sl = 0, rr = 15, egt = 0, vib = 0, am = 0,
      ksr = 0, ws = 0;
};
struct Instrument {
  Op carrier, modulator;
  int feedback = 0, additive = 0, finetune = 0;
};
struct Event {
  std::uint8_t note = 0, effect = 0;
};
using Pattern = std::array<std::array<Event, kChannels>, kRows>;

std::string source_name;
int line_number = 0;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", source_name.c_str(), line_number, what.c_str());
  std::exit(1);
}

int Number(const std::string& text, int low, int high) {
  std::size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(text, &used);
  } catch (...) {
    Fail("not a number: " + text);
  }
  if (used != text.size() || v < low || v > high)
    Fail(text + " is not in " + std::to_string(low) + ".." + std::to_string(high));
  return v;
}

std::pair<std::string, int> KeyValue(const std::string& token, int high) {
  const auto eq = token.find('=');
  if (eq == std::string::npos) Fail("expected KEY=VALUE: " + token);
  return {token.substr(0, eq), Number(token.substr(eq + 1), 0, high)};
}

void SetOp(Op& op, const std::vector<std::string>& words) {
  const std::map<std::string, std::pair<int Op::*, int>> fields = {
      {"mult", {&Op::mult, 15}}, {"ksl", {&Op::ksl, 3}}, {"tl", {&Op::tl, 63}},
      {"ar", {&Op::ar, 15}},     {"dr", {&Op::dr, 15}},  {"sl", {&Op::sl, 15}},
      {"rr", {&Op::rr, 15}},     {"egt", {&Op::egt, 1}}, {"vib", {&Op::vib, 1}},
      {"am", {&Op::am, 1}},      {"ksr", {&Op::ksr, 1}}, {"ws", {&Op::ws, 3}}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto eq = words[i].find('=');
    const auto f = fields.find(words[i].substr(0, eq));
    if (f == fields.end()) Fail("unknown operator field: " + words[i]);
    op.*(f->second.first) = KeyValue(words[i], f->second.second).second;
  }
}

void SetVoice(Instrument& ins, const std::vector<std::string>& words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto [key, value] = KeyValue(words[i], 15);
    if (key == "feedback" && value <= 7)
      ins.feedback = value;
    else if (key == "additive" && value <= 1)
      ins.additive = value;
    else if (key == "finetune")
      ins.finetune = value;
    else
      Fail("bad voice field: " + words[i]);
  }
}

// Note name to the note byte: 1 + octave * 12 + semitone.
std::uint8_t NoteByte(const std::string& name) {
  static const std::string kLetters = "cdefgab";
  static const int kSemitone[7] = {0, 2, 4, 5, 7, 9, 11};
  const auto letter = kLetters.find(name.empty() ? '?' : name[0]);
  if (letter == std::string::npos) Fail("not a note: " + name);
  int semitone = kSemitone[letter];
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#')
    ++semitone, ++i;
  else if (i < name.size() && name[i] == 'b')
    --semitone, ++i;
  if (i + 1 != name.size()) Fail("not a note: " + name);
  const int note = Number(name.substr(i), 0, 7) * 12 + semitone;
  if (note < 0 || note > 95) Fail("note out of range: " + name);
  return static_cast<std::uint8_t>(note + 1);
}

struct Tune {
  std::map<std::string, int> channels;
  std::array<Instrument, kChannels> instruments;
  std::array<bool, kChannels> defined{};
  std::map<std::string, std::vector<std::string>> macros;
  std::map<int, Pattern> patterns;
  std::map<int, std::array<int, kChannels>> filled;  // rows written per channel
  std::vector<int> order;
};

int ChannelOf(const Tune& tune, const std::string& name) {
  const auto c = tune.channels.find(name);
  if (c == tune.channels.end()) Fail("unknown channel: " + name);
  return c->second;
}

// Appends tokens to one channel of a pattern; `length` persists across them.
void Place(Tune& tune, int pattern, int channel, const std::vector<std::string>& tokens,
           int& length, int depth = 0) {
  if (depth > 8) Fail("macros nest too deeply");
  int& row = tune.filled[pattern][channel];
  for (std::string token : tokens) {
    int count = 1;
    if (const auto star = token.find('*'); star != std::string::npos) {
      count = Number(token.substr(star + 1), 1, kRows);
      token.resize(star);
    }
    for (int n = 0; n < count; ++n) {
      if (token[0] == '$') {
        const auto m = tune.macros.find(token.substr(1));
        if (m == tune.macros.end()) Fail("unknown macro: " + token);
        Place(tune, pattern, channel, m->second, length, depth + 1);
        continue;
      }
      std::string what = token;
      if (const auto colon = token.find(':'); colon != std::string::npos) {
        length = Number(token.substr(colon + 1), 1, kRows);
        what.resize(colon);
      }
      if (row + length > kRows) Fail("channel overruns its 64 rows at " + token);
      Event& e = tune.patterns[pattern][row][channel];
      if (what == "-")
        e.note = kKeyOff;
      else if (what != ".")
        e.note = NoteByte(what);
      row += length;
    }
  }
}

Tune Parse(std::istream& in) {
  Tune tune;
  int pattern = -1;
  Instrument* instrument = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) line.resize(i);
    std::istringstream words_in(line);
    std::vector<std::string> w;
    for (std::string word; words_in >> word;) w.push_back(word);
    if (w.empty()) continue;
    const std::string& head = w[0];
    if (head == "channel" && w.size() == 3) {
      tune.channels[w[2]] = Number(w[1], 0, kChannels - 1);
    } else if (head == "instrument" && (w.size() == 2 || (w.size() == 4 && w[2] == "like"))) {
      const int c = ChannelOf(tune, w[1]);
      if (w.size() == 4) tune.instruments[c] = tune.instruments[ChannelOf(tune, w[3])];
      tune.defined[c] = true;
      instrument = &tune.instruments[c];
    } else if ((head == "carrier" || head == "modulator") && instrument) {
      SetOp(head == "carrier" ? instrument->carrier : instrument->modulator, w);
    } else if (head == "voice" && instrument) {
      SetVoice(*instrument, w);
    } else if (head == "define" && w.size() >= 3) {
      tune.macros[w[1]].assign(w.begin() + 2, w.end());
    } else if (head == "pattern" && w.size() == 2) {
      pattern = Number(w[1], 0, 0x7F);
      tune.patterns[pattern];
      tune.filled[pattern];
    } else if (head == "order") {
      for (std::size_t i = 1; i < w.size(); ++i) tune.order.push_back(Number(w[i], 0, 0x7F));
    } else if (head.back() == ':' && pattern >= 0) {
      int length = 4;
      Place(tune, pattern, ChannelOf(tune, head.substr(0, head.size() - 1)),
            std::vector<std::string>(w.begin() + 1, w.end()), length);
    } else {
      Fail("cannot read: " + line);
    }
  }
  line_number = 0;
  for (const auto& [p, rows] : tune.filled)
    for (int c = 0; c < kChannels; ++c)
      if (rows[c] != 0 && rows[c] != kRows)
        Fail("pattern " + std::to_string(p) + " channel " + std::to_string(c) + " fills " +
             std::to_string(rows[c]) + " rows, not 64");
  int expected = 0;
  for (const auto& entry : tune.patterns)
    if (entry.first != expected++) Fail("patterns must be numbered 0, 1, 2, ...");
  if (tune.order.empty() || tune.order.size() >= kPositions)
    Fail("the order list needs 1 to 50 positions");
  for (int p : tune.order)
    if (!tune.patterns.count(p)) Fail("order names a missing pattern " + std::to_string(p));
  return tune;
}

// Operator bytes as the module stores them: levels keep key-scale values 1
// and 3 exchanged.
std::uint8_t Level(const Op& op) {
  static const int kStored[4] = {0, 3, 2, 1};
  return static_cast<std::uint8_t>(kStored[op.ksl] << 6 | op.tl);
}
std::uint8_t Char20(const Op& op) {
  return static_cast<std::uint8_t>(op.am << 7 | op.vib << 6 | op.egt << 5 | op.ksr << 4 | op.mult);
}

std::vector<std::uint8_t> Bytes(const Tune& tune) {
  std::vector<std::uint8_t> out(1536 + kPositions, 0);
  for (int i = 0; i < kChannels; ++i) {
    if (!tune.defined[i]) continue;
    const Instrument& ins = tune.instruments[i];
    const Op& c = ins.carrier;
    const Op& m = ins.modulator;
    const std::uint8_t record[12] = {Char20(c),
                                     Char20(m),
                                     Level(c),
                                     Level(m),
                                     static_cast<std::uint8_t>(c.ar << 4 | c.dr),
                                     static_cast<std::uint8_t>(m.ar << 4 | m.dr),
                                     static_cast<std::uint8_t>(c.sl << 4 | c.rr),
                                     static_cast<std::uint8_t>(m.sl << 4 | m.rr),
                                     static_cast<std::uint8_t>(ins.feedback << 1 | ins.additive),
                                     static_cast<std::uint8_t>(c.ws),
                                     static_cast<std::uint8_t>(m.ws),
                                     static_cast<std::uint8_t>(ins.finetune << 4)};
    std::copy(record, record + 12, out.begin() + i * 12);
  }
  std::size_t pos = 0;
  for (int p : tune.order) out[1536 + pos++] = static_cast<std::uint8_t>(p);
  out[1536 + pos] = 0xFF;
  for (const auto& [p, pattern] : tune.patterns)
    for (const auto& row : pattern)
      for (const Event& e : row) out.insert(out.end(), {e.note, e.effect});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tunegen INPUT.tune OUTPUT.cpp\n");
    return 2;
  }
  source_name = argv[1];
  std::ifstream in(argv[1]);
  if (!in) Fail("cannot read the file");
  const std::vector<std::uint8_t> bytes = Bytes(Parse(in));

  std::ostringstream cpp;
  cpp << "// Generated by tunegen from the tune's notation; edit that instead.\n"
         "#include \"sound/hsc.h\"\n\nnamespace sound {\n\nconst std::uint8_t BuiltInTune["
      << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i)
    cpp << (i % 24 == 0 ? "\n   " : "") << ' ' << static_cast<int>(bytes[i]) << ',';
  cpp << "\n};\nconst std::size_t BuiltInTuneSize = sizeof(BuiltInTune);\n\n}  // namespace "
         "sound\n";
  std::ofstream out(argv[2], std::ios::binary);
  out << cpp.str();
  return out.good() ? 0 : 1;
}
