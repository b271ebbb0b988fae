#include "gif/gif_decoder.h"

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

constexpr unsigned kTableSize = 4096;  // 12-bit codes
constexpr unsigned kMaxCodeBits = 12;

// Everything of the picture being decoded; StartGif clears it.
struct State {
  Source input;
  std::size_t in_pos = 0, in_len = 0;  // the unread bytes of in_buffer
  bool in_ended = false;
  GifHeader header;
  std::uint8_t error = 0;
  std::uint32_t row_number = 0;  // where the next finished row goes
  unsigned interlace_pass = 0;

  // Code table. Entries below the clear code are the literals; every other
  // entry k is the string of prefix[k] followed by suffix[k], length[k]
  // pixels long, beginning with first[k]. prefix[k] < k always, so a chain
  // walk ends.
  std::uint16_t prefix[kTableSize];
  std::uint8_t suffix[kTableSize];
  std::uint8_t first[kTableSize];
  std::uint16_t length[kTableSize];

  std::uint8_t in_buffer[16384];
  // Pixels of the row being filled; a code's string may reach past the
  // row's end, so there is room for one more longest string.
  std::uint8_t row_buffer[kMaxWidth + kTableSize + 1];
};
State St;

// --- input ------------------------------------------------------------------

bool FillInput() {
  if (St.in_ended || St.input.read == nullptr) return false;
  St.in_len =
      std::min(St.input.read(St.input.ctx, St.in_buffer, sizeof St.in_buffer), sizeof St.in_buffer);
  St.in_pos = 0;
  if (St.in_len == 0) St.in_ended = true;
  return St.in_len != 0;
}

// Next byte of the file, or -1 when it has ended.
int ReadByte() {
  if (St.in_pos == St.in_len && !FillInput()) return -1;
  return St.in_buffer[St.in_pos++];
}

int PeekByte() {
  if (St.in_pos == St.in_len && !FillInput()) return -1;
  return St.in_buffer[St.in_pos];
}

// Reads n bytes; whatever the file does not have reads as 0.
void ReadBlock(std::uint8_t* dst, std::size_t n) {
  while (n > 0) {
    if (St.in_pos == St.in_len && !FillInput()) {
      std::memset(dst, 0, n);
      return;
    }
    std::size_t take = std::min(n, St.in_len - St.in_pos);
    std::memcpy(dst, St.in_buffer + St.in_pos, take);
    St.in_pos += take;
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

// --- header -----------------------------------------------------------------

unsigned ReadColourTable(std::uint8_t flags, std::array<std::uint8_t, 768>& table) {
  unsigned count = 2u << (flags & 7);
  ReadBlock(table.data(), 3 * count);
  return count;
}

// --- rows -------------------------------------------------------------------

// Where the next row goes; interlaced rows in the four passes of the GIF
// standard, with passes that have no rows in a short picture left out.
void EmitRow(const RowSink& sink, const std::uint8_t* pixels) {
  if (sink.draw) sink.draw(sink.ctx, St.row_number, pixels, St.header.width);
  if (sink.poll) sink.poll(sink.ctx);
  ++St.row_number;
  if (!St.header.interlaced || St.interlace_pass >= 4) return;
  static constexpr unsigned kExtraStep[4] = {7, 7, 3, 1};
  static constexpr unsigned kPassStart[4] = {0, 4, 2, 1};
  St.row_number += kExtraStep[St.interlace_pass];
  while (St.interlace_pass < 4 && St.row_number >= St.header.height) {
    if (++St.interlace_pass < 4) St.row_number = kPassStart[St.interlace_pass];
  }
}

// Hands on the rows that `fill` pixels of the row buffer complete; returns
// the pixels left over, moved to the front.
std::size_t EmitRows(const RowSink& sink, std::size_t fill) {
  const std::size_t width = St.header.width;
  if (width == 0) return 0;  // nowhere to put pixels
  std::size_t start = 0;
  while (fill - start >= width) {
    EmitRow(sink, St.row_buffer + start);
    start += width;
  }
  std::memmove(St.row_buffer, St.row_buffer + start, fill - start);
  return fill - start;
}

// --- LZW --------------------------------------------------------------------
// The decoder's hot state (the reader's bits, the table's size) lives in
// locals of DecodeImage, so that it stays in registers while pixels are
// stored through byte pointers; the steps below are small enough to inline.

// Size of the next non-empty sub-block, or 0 when the data has ended. A
// long run of empty sub-blocks ends the data too: no encoder writes one,
// and a file of nothing but zeros would otherwise be read to its end.
unsigned ReadSubBlock() {
  for (unsigned empty = 0; empty < kMaxEmptySubBlocks; ++empty) {
    const int n = ReadByte();
    if (n < 0) return 0;
    if (n > 0) return static_cast<unsigned>(n);
    St.error = kErrNoSubBlock;  // an empty sub-block while codes are still needed
  }
  return 0;
}

// The codes of the data sub-blocks: bits not yet taken, low bits first,
// and the bytes left in the current sub-block.
struct CodeReader {
  std::uint64_t bits = 0;
  unsigned bit_count = 0, block_left = 0;

  // Next code, or -1 when the data ends in the middle of it.
  int Next(unsigned code_size) {
    while (bit_count < code_size) {
      if (block_left >= 4 && St.in_len - St.in_pos >= 4) {
        // Four bytes at once (bit_count < 12, so 44 bits at most).
        const std::uint8_t* p = St.in_buffer + St.in_pos;
        const std::uint64_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint64_t{p[3]} << 24);
        bits |= v << bit_count;
        bit_count += 32;
        St.in_pos += 4;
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
  }
};

// How far the code table is filled: entries below next_code are defined,
// and codes are code_size bits wide until next_code reaches code_limit.
struct CodeTable {
  unsigned min_code_size = 0, clear_code = 0, end_code = 0;
  unsigned code_size = 0, next_code = 0, code_limit = 0;

  void Clear() {
    code_size = min_code_size + 1;
    next_code = end_code + 1;
    code_limit = 1u << code_size;
  }

  // A new entry: the string of `prefix` and one pixel more. Then the
  // widening check; a table that has just become full is no error yet.
  void Add(unsigned prefix, std::uint8_t suffix) {
    St.prefix[next_code] = static_cast<std::uint16_t>(prefix);
    St.suffix[next_code] = suffix;
    St.first[next_code] = St.first[prefix];
    St.length[next_code] = static_cast<std::uint16_t>(St.length[prefix] + 1);
    ++next_code;
    if (next_code >= code_limit && code_size < kMaxCodeBits) {
      code_limit *= 2;
      ++code_size;
    }
  }
};

// Reads the minimum code size in front of the data and sets up the
// literals; false when decoding cannot start (the error says why).
bool StartTable(CodeTable& table) {
  const int size = ReadByte();
  if (size < 0) {
    St.error = kErrNoSubBlock;
    return false;
  }
  const unsigned min_code_size = static_cast<unsigned>(size);
  if (min_code_size < 2 || min_code_size > 9) St.error = kErrCodeSize;
  // From 12 bits on the literals alone would fill the table.
  if (min_code_size >= kMaxCodeBits) {
    St.error = kErrCodeSize;
    return false;
  }
  table.min_code_size = min_code_size;
  table.clear_code = 1u << min_code_size;
  table.end_code = table.clear_code + 1;
  for (unsigned c = 0; c < table.clear_code; ++c) {
    St.suffix[c] = St.first[c] = static_cast<std::uint8_t>(c);
    St.length[c] = 1;
  }
  // A stream that does not begin with a clear code decodes as if it did.
  table.Clear();
  return true;
}

// What `code` (not the clear code) stands for after `old_code`: the code
// whose string comes next, with the entry it completes added to the table;
// -1 when it ends the data.
int Interpret(CodeTable& table, unsigned code, unsigned old_code, bool after_clear) {
  if (after_clear) {
    if (code == table.end_code) {
      St.error = kErrBadCode;
      return -1;
    }
    return static_cast<int>(code >= table.next_code ? 0 : code);
  }
  if (code == table.end_code) return -1;
  if (code < table.next_code) {
    if (table.next_code < kTableSize) {
      table.Add(old_code, St.first[code]);
    } else {
      St.error = kErrTableFull;
    }
    return static_cast<int>(code);
  }
  // The code being defined right now (the table cannot be full here: a
  // full table leaves no code above next_code - 1).
  if (code != table.next_code) St.error = kErrBadCode;
  const unsigned defined = table.next_code;
  table.Add(old_code, St.first[old_code]);
  return static_cast<int>(defined);
}

// Writes the string of `code` after the `fill` pixels of the row buffer,
// back to front from its last pixel; returns the new fill.
std::size_t WriteString(unsigned code, unsigned clear_code, std::size_t fill) {
  const unsigned length = St.length[code];
  std::uint8_t* p = St.row_buffer + fill + length - 1;
  while (code >= clear_code) {
    *p-- = St.suffix[code];
    code = St.prefix[code];
  }
  *p = static_cast<std::uint8_t>(code);
  return fill + length;
}

}  // namespace

void StartGif(Source src) {
  St = State{};
  St.input = src;
}

const GifHeader& ReadGifHeader() {
  GifHeader& header = St.header;
  std::uint8_t signature[6];
  ReadBlock(signature, sizeof signature);
  header.signature_ok = std::memcmp(signature, "GIF", 3) == 0;

  std::uint8_t screen[7];
  ReadBlock(screen, sizeof screen);
  if (screen[4] & 0x80) {
    header.has_global_table = true;
    header.colour_count = ReadColourTable(screen[4], header.global_table);
  }

  // Extension blocks (comments, graphic control, ...) are of no use here.
  while (PeekByte() == 0x21) {
    ReadByte();
    ReadByte();  // label
    SkipSubBlocks();
  }

  std::uint8_t descriptor[10];
  ReadBlock(descriptor, sizeof descriptor);
  header.descriptor_ok = descriptor[0] == 0x2C;
  header.width = descriptor[5] | (descriptor[6] << 8);
  header.height = descriptor[7] | (descriptor[8] << 8);
  const std::uint8_t flags = descriptor[9];
  if (flags & 0x80) {
    header.has_local_table = true;
    header.colour_count = ReadColourTable(flags, header.local_table);
  }
  header.interlaced = (flags & 0x40) != 0;
  return header;
}

std::uint8_t DecodeImage(const RowSink& sink) {
  CodeTable table;
  if (!StartTable(table)) return St.error;
  St.row_number = 0;
  St.interlace_pass = 0;
  const std::size_t width = St.header.width;
  CodeReader reader;
  bool after_clear = true;
  unsigned old_code = 0;
  std::size_t fill = 0;
  for (;;) {
    const int next = reader.Next(table.code_size);
    if (next < 0) {
      St.error = kErrNoSubBlock;  // the data ended before the end code
      break;
    }
    if (static_cast<unsigned>(next) == table.clear_code) {
      table.Clear();
      after_clear = true;
      continue;
    }
    const int code = Interpret(table, static_cast<unsigned>(next), old_code, after_clear);
    if (code < 0) break;
    after_clear = false;
    old_code = static_cast<unsigned>(code);
    fill = WriteString(old_code, table.clear_code, fill);
    if (fill >= width) fill = EmitRows(sink, fill);
  }
  if (sink.poll) sink.poll(sink.ctx);
  return St.error;
}

}  // namespace gif
