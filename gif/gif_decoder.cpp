#include "gif/gif_decoder.h"

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

constexpr unsigned kTableSize = 4096;  // 12-bit codes
constexpr unsigned kMaxCodeBits = 12;

// --- input ------------------------------------------------------------------
Source Input;
std::uint8_t InBuffer[16384];
std::size_t InPos = 0, InLen = 0;
bool InEnded = false;

bool FillInput() {
  if (InEnded || Input.read == nullptr) return false;
  InLen = std::min(Input.read(Input.ctx, InBuffer, sizeof InBuffer), sizeof InBuffer);
  InPos = 0;
  if (InLen == 0) InEnded = true;
  return InLen != 0;
}

// Next byte of the file, or -1 when it has ended.
int ReadByte() {
  if (InPos == InLen && !FillInput()) return -1;
  return InBuffer[InPos++];
}

int PeekByte() {
  if (InPos == InLen && !FillInput()) return -1;
  return InBuffer[InPos];
}

// Reads n bytes; whatever the file does not have reads as 0.
void ReadBlock(std::uint8_t* dst, std::size_t n) {
  while (n > 0) {
    if (InPos == InLen && !FillInput()) {
      std::memset(dst, 0, n);
      return;
    }
    std::size_t take = std::min(n, InLen - InPos);
    std::memcpy(dst, InBuffer + InPos, take);
    InPos += take;
    dst += take;
    n -= take;
  }
}

void SkipSubBlocks() {
  for (int n = ReadByte(); n > 0; n = ReadByte()) {
    while (n-- > 0 && ReadByte() >= 0) {
    }
  }
}

// --- picture and decoder state ---------------------------------------------
GifHeader Header;
std::uint8_t GifErrorCode = 0;

// Code table. Entries below ClearCode are the literals; every other entry k
// is the string of Prefix[k] followed by Suffix[k], Length[k] pixels long,
// beginning with First[k]. Prefix[k] < k always, so a chain walk ends.
std::uint16_t Prefix[kTableSize];
std::uint8_t Suffix[kTableSize];
std::uint8_t First[kTableSize];
std::uint16_t Length[kTableSize];

// Pixels of the row being filled; a code's string may reach past the row's
// end, so there is room for one more longest string.
std::uint8_t RowBuffer[kMaxWidth + kTableSize + 1];
std::uint32_t RowNumber = 0;
unsigned InterlacePass = 0;

void ResetState() {
  InPos = InLen = 0;
  InEnded = false;
  Header = GifHeader{};
  GifErrorCode = 0;
  std::memset(Prefix, 0, sizeof Prefix);
  std::memset(Suffix, 0, sizeof Suffix);
  std::memset(First, 0, sizeof First);
  std::memset(Length, 0, sizeof Length);
  RowNumber = 0;
  InterlacePass = 0;
}

unsigned ReadColourTable(std::uint8_t flags, std::array<std::uint8_t, 768>& table) {
  unsigned count = 2u << (flags & 7);
  ReadBlock(table.data(), 3 * count);
  return count;
}

// Size of the next non-empty sub-block, or 0 when the data has ended. A
// long run of empty sub-blocks ends the data too: no encoder writes one,
// and a file of nothing but zeros would otherwise be read to its end.
unsigned ReadSubBlock() {
  for (unsigned empty = 0; empty < kMaxEmptySubBlocks; ++empty) {
    const int n = ReadByte();
    if (n < 0) return 0;
    if (n > 0) return static_cast<unsigned>(n);
    GifErrorCode = kErrNoSubBlock;  // an empty sub-block while codes are still needed
  }
  return 0;
}

// Where the next row goes; interlaced rows in the four passes of the GIF
// standard, with passes that have no rows in a short picture left out.
void EmitRow(const RowSink& sink, const std::uint8_t* pixels) {
  if (sink.draw) sink.draw(sink.ctx, RowNumber, pixels, Header.width);
  if (sink.poll) sink.poll(sink.ctx);
  ++RowNumber;
  if (!Header.interlaced || InterlacePass >= 4) return;
  static constexpr unsigned kExtraStep[4] = {7, 7, 3, 1};
  static constexpr unsigned kPassStart[4] = {0, 4, 2, 1};
  RowNumber += kExtraStep[InterlacePass];
  while (InterlacePass < 4 && RowNumber >= Header.height) {
    if (++InterlacePass < 4) RowNumber = kPassStart[InterlacePass];
  }
}

// Hands on the rows that `fill` pixels of RowBuffer complete; returns the
// pixels left over, moved to the front.
std::size_t EmitRows(const RowSink& sink, std::size_t fill) {
  const std::size_t width = Header.width;
  if (width == 0) return 0;  // nowhere to put pixels
  std::size_t start = 0;
  while (fill - start >= width) {
    EmitRow(sink, RowBuffer + start);
    start += width;
  }
  std::memmove(RowBuffer, RowBuffer + start, fill - start);
  return fill - start;
}

}  // namespace

void StartGif(Source src) {
  ResetState();
  Input = src;
}

const GifHeader& ReadGifHeader() {
  std::uint8_t signature[6];
  ReadBlock(signature, sizeof signature);
  Header.signature_ok = std::memcmp(signature, "GIF", 3) == 0;

  std::uint8_t screen[7];
  ReadBlock(screen, sizeof screen);
  if (screen[4] & 0x80) {
    Header.has_global_table = true;
    Header.colour_count = ReadColourTable(screen[4], Header.global_table);
  }

  // Extension blocks (comments, graphic control, ...) are of no use here.
  while (PeekByte() == 0x21) {
    ReadByte();
    ReadByte();  // label
    SkipSubBlocks();
  }

  std::uint8_t descriptor[10];
  ReadBlock(descriptor, sizeof descriptor);
  Header.descriptor_ok = descriptor[0] == 0x2C;
  Header.width = descriptor[5] | (descriptor[6] << 8);
  Header.height = descriptor[7] | (descriptor[8] << 8);
  const std::uint8_t flags = descriptor[9];
  if (flags & 0x80) {
    Header.has_local_table = true;
    Header.colour_count = ReadColourTable(flags, Header.local_table);
  }
  Header.interlaced = (flags & 0x40) != 0;
  return Header;
}

// The hot state lives in locals, so that it stays in registers while
// pixels are stored through byte pointers.
std::uint8_t DecodeImage(const RowSink& sink) {
  // StartLzw
  const int size = ReadByte();
  if (size < 0) return GifErrorCode = kErrNoSubBlock;
  const unsigned min_code_size = static_cast<unsigned>(size);
  if (min_code_size < 2 || min_code_size > 9) GifErrorCode = kErrCodeSize;
  // From 12 bits on the literals alone would fill the table.
  if (min_code_size >= kMaxCodeBits) return GifErrorCode = kErrCodeSize;
  const unsigned clear_code = 1u << min_code_size;
  const unsigned end_code = clear_code + 1;
  const unsigned max_literal = clear_code - 1;
  for (unsigned c = 0; c < clear_code; ++c) {
    Suffix[c] = First[c] = static_cast<std::uint8_t>(c);
    Length[c] = 1;
  }
  RowNumber = 0;
  InterlacePass = 0;
  const std::size_t width = Header.width;

  // The code reader: bits not yet taken, low bits first, and the bytes
  // left in the current sub-block.
  std::uint64_t bits = 0;
  unsigned bit_count = 0, block_left = 0;
  // Next code, or -1 when the data ends in the middle of it.
  auto read_code = [&](unsigned code_size) -> int {
    while (bit_count < code_size) {
      if (block_left >= 4 && InLen - InPos >= 4) {
        // Four bytes at once (bit_count < 12, so 44 bits at most).
        const std::uint8_t* p = InBuffer + InPos;
        const std::uint64_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint64_t{p[3]} << 24);
        bits |= v << bit_count;
        bit_count += 32;
        InPos += 4;
        block_left -= 4;
        break;
      }
      if (block_left == 0 && (block_left = ReadSubBlock()) == 0) return -1;
      const int b = ReadByte();
      if (b < 0) return -1;
      bits |= std::uint64_t(b) << bit_count;
      bit_count += 8;
      --block_left;
    }
    const int code = static_cast<int>(bits & ((1u << code_size) - 1));
    bits >>= code_size;
    bit_count -= code_size;
    return code;
  };

  unsigned code_size = 0, next_code = 0, code_limit = 0, old_code = 0;
  auto clear_table = [&] {
    code_size = min_code_size + 1;
    next_code = end_code + 1;
    code_limit = 1u << code_size;
  };
  // A new entry: the string of `prefix` and one pixel more. Then the
  // widening check; a table that has just become full is no error yet.
  auto add_entry = [&](unsigned prefix, std::uint8_t suffix) {
    Prefix[next_code] = static_cast<std::uint16_t>(prefix);
    Suffix[next_code] = suffix;
    First[next_code] = First[prefix];
    Length[next_code] = static_cast<std::uint16_t>(Length[prefix] + 1);
    ++next_code;
    if (next_code >= code_limit && code_size < kMaxCodeBits) {
      code_limit *= 2;
      ++code_size;
    }
  };

  // A stream that does not begin with a clear code decodes as if it did.
  clear_table();
  bool after_clear = true;
  std::size_t fill = 0;
  for (;;) {
    const int next = read_code(code_size);
    if (next < 0) {
      GifErrorCode = kErrNoSubBlock;  // the data ended before the end code
      break;
    }
    unsigned code = static_cast<unsigned>(next);
    if (code == clear_code) {
      clear_table();
      after_clear = true;
      continue;
    }
    if (after_clear) {
      if (code == end_code) {
        GifErrorCode = kErrBadCode;
        break;
      }
      if (code >= next_code) code = 0;
      after_clear = false;
    } else if (code == end_code) {
      break;
    } else if (code < next_code) {
      if (next_code < kTableSize) {
        add_entry(old_code, First[code]);
      } else {
        GifErrorCode = kErrTableFull;
      }
    } else {
      // The code being defined right now (the table cannot be full here:
      // a full table leaves no code above next_code - 1).
      if (code != next_code) GifErrorCode = kErrBadCode;
      code = next_code;
      add_entry(old_code, First[old_code]);
    }
    old_code = code;

    // The string of the code, written back to front from its last pixel.
    const unsigned length = Length[code];
    std::uint8_t* p = RowBuffer + fill + length - 1;
    while (code > max_literal) {
      *p-- = Suffix[code];
      code = Prefix[code];
    }
    *p = static_cast<std::uint8_t>(code);
    fill += length;
    if (fill >= width) fill = EmitRows(sink, fill);
  }
  if (sink.poll) sink.poll(sink.ctx);
  return GifErrorCode;
}

}  // namespace gif
