// What a terminal sends back, through the key decoder and the readers of its
// answers: any bytes, in any pieces, give keys and answers with sane sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/colour.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte cuts the rest into reads; the second sets the terminal's size.
  const std::size_t piece = data[0] % 16 + 1;
  const int cols = data[1] % 200, rows = data[1] / 2 % 60;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  frontend::TermKeyDecoder decoder;
  std::vector<pc::kbd::Key> keys;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece, now += 10)
    decoder.Feed(bytes.substr(at, piece), now, keys);
  decoder.Flush(now + frontend::TermKeyDecoder::kEscTimeoutMs, keys);
  if (decoder.Deadline()) std::abort();  // everything resolved
  const std::vector<std::string> answers = decoder.TakeAnswers();
  std::string all;
  for (const auto& a : answers) all += a;
  (void)frontend::AnswersDirectColour(all);
  (void)frontend::DetectTermGraphics(nullptr, all);
  if (auto cell = frontend::CellSizeFromAnswers(answers, cols, rows))
    if (cell->w < 1 || cell->w > 512 || cell->h < 1 || cell->h > 512) std::abort();
  return 0;
}
