// Terminal input to PC keys: the byte sequences xterm, VT220 and the kitty
// keyboard protocol send, and the wheel of SGR mouse reports.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace frontend {

class TermKeyDecoder {
 public:
  // A lone Esc cannot be told from the start of a sequence until the next
  // byte: it counts as the Esc key once this long has passed without one.
  static constexpr std::int64_t kEscTimeoutMs = 50;

  // Decodes `bytes` read at host time `now_ms`; keys go to `keys`, whole
  // answers of the terminal (device attributes, window and graphics reports) to the
  // answers list.
  void Feed(std::string_view bytes, std::int64_t now_ms, std::vector<pc::kbd::Key>& keys);
  // Resolves an unfinished sequence whose time is up.
  void Flush(std::int64_t now_ms, std::vector<pc::kbd::Key>& keys);
  // When Flush should next be called; nothing when no sequence is open.
  std::optional<std::int64_t> Deadline() const;
  // Terminal answers seen so far (without their introducer), oldest first.
  std::vector<std::string> TakeAnswers();

 private:
  enum class Step { kKey, kIncomplete, kAnswer, kIgnored };
  // Decodes one item at the front of pending_; `used` is how many bytes it took.
  Step Decode(std::size_t& used, std::optional<pc::kbd::Key>& key);
  Step DecodeCsi(std::size_t& used, std::optional<pc::kbd::Key>& key);
  // Decodes what is complete; true when anything was taken.
  bool Drain(std::vector<pc::kbd::Key>& keys);

  std::string pending_;
  std::int64_t since_ms_ = 0;  // when the open sequence began
  std::vector<std::string> answers_;
};

}  // namespace frontend
