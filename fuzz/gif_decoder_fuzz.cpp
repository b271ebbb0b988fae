// The GIF decoder over arbitrary bytes: header, extensions, LZW data. Every
// row handed over must lie inside its buffer, and decoding must end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gif/gif_decoder.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size, pos;
};

std::size_t Read(void* ctx, std::uint8_t* dst, std::size_t n) {
  auto* in = static_cast<Input*>(ctx);
  // Small, uneven pieces, so that refills land everywhere in the stream.
  n = std::min({n, in->size - in->pos, std::size_t{1} + in->pos % 7});
  std::memcpy(dst, in->data + in->pos, n);
  in->pos += n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size, 0};
  gif::StartGif(gif::Source{Read, &in});
  const gif::GifHeader& header = gif::ReadGifHeader();
  if (header.colour_count > 256) __builtin_trap();
  gif::RowSink sink;
  sink.ctx = const_cast<gif::GifHeader*>(&header);
  sink.draw = [](void* ctx, unsigned, const std::uint8_t* pixels, unsigned width) {
    // Touch every pixel handed over: ASan flags any row outside the buffer.
    if (width != static_cast<gif::GifHeader*>(ctx)->width) __builtin_trap();
    volatile std::uint8_t sum = 0;
    for (unsigned x = 0; x < width; ++x) sum = sum + pixels[x];
  };
  const std::uint8_t error = gif::DecodeImage(sink);
  if (error != 0 && error != 5 && error != 7 && error != 8 && error != 9) __builtin_trap();
  return 0;
}
