// The terminal key decoder: any bytes give PC keys and answers, the same
// however the reads cut them, and nothing is left open once the Esc timeout
// has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/key_decoder.h"

namespace {

using frontend::TermKeyDecoder;

struct Decoded {
  std::vector<pc::kbd::Key> keys;
  std::vector<std::string> answers;
  bool open = false;  // a sequence still waits for its next byte
};

// `bytes` in reads of `piece` bytes, all at one moment (no timeout between).
Decoded Decode(std::string_view bytes, std::size_t piece) {
  TermKeyDecoder decoder;
  Decoded d;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    decoder.Feed(bytes.substr(at, piece), 0, d.keys);
  decoder.Flush(TermKeyDecoder::kEscTimeoutMs - 1, d.keys);  // not yet due: keeps it open
  d.open = decoder.Deadline().has_value();
  d.answers = decoder.TakeAnswers();
  return d;
}

bool Same(const Decoded& a, const Decoded& b) {
  if (a.keys.size() != b.keys.size() || a.answers != b.answers || a.open != b.open) return false;
  for (std::size_t i = 0; i < a.keys.size(); ++i)
    if (a.keys[i].ascii != b.keys[i].ascii || a.keys[i].scan != b.keys[i].scan) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte sets the size of the reads.
  const std::size_t piece = data[0] % 8 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Decoded whole = Decode(bytes, bytes.size() + 1), cut = Decode(bytes, piece);
  if (!Same(whole, cut)) std::abort();
  // Each key and each answer takes bytes of its own.
  std::size_t answered = 0;
  for (const std::string& a : whole.answers) answered += a.size() + 1;
  if (whole.keys.size() + answered > bytes.size()) std::abort();
  // A key is a PC key: a scan code, and a character only from the ASCII half.
  for (const pc::kbd::Key& k : whole.keys)
    if (k.scan == 0 || k.ascii >= 0x80) std::abort();
  // Once the timeout has passed, what was open is keys too.
  TermKeyDecoder decoder;
  std::vector<pc::kbd::Key> keys;
  decoder.Feed(bytes, 0, keys);
  decoder.Flush(TermKeyDecoder::kEscTimeoutMs, keys);
  if (decoder.Deadline() || keys.size() < whole.keys.size()) std::abort();
  if (!whole.open && keys.size() != whole.keys.size()) std::abort();
  return 0;
}
