#include "frontend/terminal/key_decoder.h"

#include <charconv>

#include "frontend/cli/keys.h"

namespace frontend {
namespace {

using pc::kbd::Key;

constexpr char kEsc = '\x1b';

Key Named(const char* name) { return *KeyByName(name); }

// The first number of a CSI parameter string ("5", "1;5", "3;2").
int FirstParam(std::string_view params, int fallback) {
  int v = fallback;
  std::from_chars(params.data(), params.data() + params.size(), v);
  return v;
}

// VT220 "CSI n ~" function keys.
std::optional<Key> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Named("Home");
    case 2:
      return Named("Ins");
    case 3:
      return Named("Del");
    case 4:
    case 8:
      return Named("End");
    case 5:
      return Named("PgUp");
    case 6:
      return Named("PgDn");
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key{0, pc::kbd::FunctionKeyScan(n - 10)};  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Key{0, pc::kbd::FunctionKeyScan(n - 11)};  // F6-F10
    case 23:
      return Named("F11");
    case 24:
      return Named("F12");
    default:
      return std::nullopt;
  }
}

// Final letters shared by "CSI x" and "SS3 x".
std::optional<Key> LetterKey(char final) {
  switch (final) {
    case 'A':
      return Named("Up");
    case 'B':
      return Named("Down");
    case 'C':
      return Named("Right");
    case 'D':
      return Named("Left");
    case 'H':
      return Named("Home");
    case 'F':
      return Named("End");
    case 'P':
      return Named("F1");
    case 'Q':
      return Named("F2");
    case 'R':
      return Named("F3");
    case 'S':
      return Named("F4");
    case 'M':
      return Named("Enter");  // keypad Enter in application mode
    default:
      return std::nullopt;
  }
}

// A single byte typed as itself.
std::optional<Key> ByteKey(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n':
      return Named("Enter");
    case '\t':
      return Named("Tab");
    case 0x7F:
    case 0x08:
      return Named("Backspace");
    case kEsc:
      return Named("Esc");
    default:
      break;
  }
  if (c >= 1 && c <= 26) {  // Ctrl+letter: the control code with the letter's scan code
    auto letter = KeyForChar(static_cast<char>('a' + c - 1));
    return Key{c, letter->scan};
  }
  if (c >= 0x80) return std::nullopt;  // UTF-8 text has no PC key
  return KeyForChar(static_cast<char>(c));
}

// kitty's "CSI code ; mods u": the Unicode code of the key; with Ctrl
// (modifier bit 2) a letter is its control code, as a plain terminal sends it.
std::optional<Key> KittyKey(std::string_view params) {
  int code = FirstParam(params, 0), mods = 1;
  if (auto semi = params.find(';'); semi != std::string_view::npos)
    mods = FirstParam(params.substr(semi + 1), 1);
  if (((mods - 1) & 4) && code >= 'a' && code <= 'z')
    return ByteKey(static_cast<unsigned char>(code - 'a' + 1));
  if (code < 128) return ByteKey(static_cast<unsigned char>(code));
  return std::nullopt;
}

bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

TermKeyDecoder::Step TermKeyDecoder::DecodeCsi(std::size_t& used, std::optional<Key>& key) {
  // ESC [ params intermediates final
  std::size_t i = 2;
  if (pending_.size() > 2 && pending_[2] == 'M') {  // X10 mouse: ESC [ M b x y
    if (pending_.size() < 6) return Step::kIncomplete;
    used = 6;
    int button = static_cast<unsigned char>(pending_[3]) - 32;
    if (button == 64) key = Named("Up");
    if (button == 65) key = Named("Down");
    return key ? Step::kKey : Step::kIgnored;
  }
  while (i < pending_.size() && !IsFinal(pending_[i])) ++i;
  if (i >= pending_.size()) return Step::kIncomplete;
  used = i + 1;
  std::string_view params(pending_.data() + 2, i - 2);
  char final = pending_[i];
  // Device attributes and modes ("?", ">"); window reports (final 't',
  // which no key sends).
  if ((!params.empty() && (params[0] == '?' || params[0] == '>')) || final == 't') {
    answers_.emplace_back(pending_.substr(1, i));
    return Step::kAnswer;
  }
  if (!params.empty() && params[0] == '<') {  // SGR mouse: wheel only
    int button = FirstParam(params.substr(1), -1);
    if (final == 'M' && button == 64) key = Named("Up");
    if (final == 'M' && button == 65) key = Named("Down");
    return key ? Step::kKey : Step::kIgnored;
  }
  if (final == '~')
    key = TildeKey(FirstParam(params, 0));
  else if (final == 'u')
    key = KittyKey(params);
  else if (final == 'Z')
    key = Key{0, pc::kbd::kScanTab};  // Shift+Tab
  else
    key = LetterKey(final);
  return key ? Step::kKey : Step::kIgnored;
}

TermKeyDecoder::Step TermKeyDecoder::Decode(std::size_t& used, std::optional<Key>& key) {
  unsigned char c = static_cast<unsigned char>(pending_[0]);
  if (c != kEsc) {
    used = 1;
    if (c >= 0xC0) {  // a UTF-8 character: skip it whole
      std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (pending_.size() < n) return Step::kIncomplete;
      used = n;
    }
    key = ByteKey(c);
    return key ? Step::kKey : Step::kIgnored;
  }
  if (pending_.size() < 2) return Step::kIncomplete;
  char kind = pending_[1];
  if (kind == '[') return DecodeCsi(used, key);
  if (kind == 'O') {  // SS3
    if (pending_.size() < 3) return Step::kIncomplete;
    used = 3;
    key = LetterKey(pending_[2]);
    return key ? Step::kKey : Step::kIgnored;
  }
  if (kind == '_' || kind == 'P') {  // APC / DCS answers, up to ST (ESC \)
    std::size_t end = pending_.find("\x1b\\", 2);
    if (end == std::string::npos) return Step::kIncomplete;
    used = end + 2;
    answers_.emplace_back(pending_.substr(1, end - 1));
    return Step::kAnswer;
  }
  // Esc followed by anything else (Alt+key, or Esc typed twice): Esc first.
  used = 1;
  key = Named("Esc");
  return Step::kKey;
}

bool TermKeyDecoder::Drain(std::vector<Key>& keys) {
  bool consumed = false;
  while (!pending_.empty()) {
    std::size_t used = 0;
    std::optional<Key> key;
    if (Decode(used, key) == Step::kIncomplete) break;
    if (key) keys.push_back(*key);
    pending_.erase(0, used);
    consumed = true;
  }
  return consumed;
}

void TermKeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms, std::vector<Key>& keys) {
  bool was_open = !pending_.empty();
  pending_.append(bytes);
  // The timeout runs from the first byte of whatever is left open.
  if (Drain(keys) || !was_open) since_ms_ = now_ms;
}

void TermKeyDecoder::Flush(std::int64_t now_ms, std::vector<Key>& keys) {
  if (pending_.empty() || now_ms - since_ms_ < kEscTimeoutMs) return;
  // What is still open is no sequence: an Esc key, then the bytes as typed
  // (a cut UTF-8 character is dropped).
  while (!pending_.empty()) {
    if (pending_[0] == kEsc) keys.push_back(Named("Esc"));
    pending_.erase(0, 1);
    Drain(keys);
  }
}

std::optional<std::int64_t> TermKeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return since_ms_ + kEscTimeoutMs;
}

std::vector<std::string> TermKeyDecoder::TakeAnswers() { return std::move(answers_); }

}  // namespace frontend
