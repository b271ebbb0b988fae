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

unsigned MinCodeSize = 0, CodeSize = 0, ClearCode = 0, EndCode = 0, MaxLiteral = 0;
unsigned NextCode = 0, CodeLimit = 0, OldCode = 0;

// Code reader: bits of the current sub-block not yet taken, low bits first.
std::uint64_t BitBuffer = 0;
unsigned BitCount = 0;
unsigned BlockLeft = 0;

// Pixels of the row being filled; a code's string may reach past the row's
// end, so there is room for one more longest string.
std::uint8_t RowBuffer[kMaxWidth + kTableSize + 1];
std::size_t RowFill = 0;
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
  MinCodeSize = CodeSize = ClearCode = EndCode = MaxLiteral = 0;
  NextCode = CodeLimit = OldCode = 0;
  BitBuffer = 0;
  BitCount = BlockLeft = 0;
  RowFill = 0;
  RowNumber = 0;
  InterlacePass = 0;
}

unsigned ReadColourTable(std::uint8_t flags, std::array<std::uint8_t, 768>& table) {
  unsigned count = 2u << (flags & 7);
  ReadBlock(table.data(), 3 * count);
  return count;
}

// Returns false when the data has ended.
bool ReadSubBlock() {
  for (;;) {
    int n = ReadByte();
    if (n < 0) return false;
    if (n > 0) {
      BlockLeft = static_cast<unsigned>(n);
      return true;
    }
    GifErrorCode = kErrNoSubBlock;  // an empty sub-block while codes are still needed
  }
}

// Next code, or -1 when the data ends in the middle of it.
inline int ReadCode() {
  while (BitCount < CodeSize) {
    if (BlockLeft >= 4 && InLen - InPos >= 4) {
      // Fast path: four bytes at once (BitCount < 12, so 44 bits at most).
      const std::uint8_t* p = InBuffer + InPos;
      std::uint64_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint64_t{p[3]} << 24);
      BitBuffer |= v << BitCount;
      BitCount += 32;
      InPos += 4;
      BlockLeft -= 4;
      break;
    }
    if (BlockLeft == 0 && !ReadSubBlock()) return -1;
    int b = ReadByte();
    if (b < 0) return -1;
    BitBuffer |= std::uint64_t(b) << BitCount;
    BitCount += 8;
    --BlockLeft;
  }
  int code = static_cast<int>(BitBuffer & ((1u << CodeSize) - 1));
  BitBuffer >>= CodeSize;
  BitCount -= CodeSize;
  return code;
}

void ClearTable() {
  CodeSize = MinCodeSize + 1;
  NextCode = EndCode + 1;
  CodeLimit = 1u << CodeSize;
}

// The widening check. A table that has just become full is no error yet:
// only a code that needs a new entry while it is full is (see DecodeImage).
inline void WidenCheck() {
  if (NextCode >= CodeLimit && CodeSize < kMaxCodeBits) {
    CodeLimit *= 2;
    ++CodeSize;
  }
}

inline void AddEntry(unsigned prefix, std::uint8_t suffix) {
  Prefix[NextCode] = static_cast<std::uint16_t>(prefix);
  Suffix[NextCode] = suffix;
  First[NextCode] = First[prefix];
  Length[NextCode] = static_cast<std::uint16_t>(Length[prefix] + 1);
  ++NextCode;
  WidenCheck();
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

// Writes the string of `code` into the row and hands on the rows it fills.
inline void OutputString(const RowSink& sink, unsigned code) {
  const unsigned length = Length[code];
  std::uint8_t* p = RowBuffer + RowFill + length - 1;
  while (code > MaxLiteral) {
    *p-- = Suffix[code];
    code = Prefix[code];
  }
  *p = static_cast<std::uint8_t>(code);
  RowFill += length;

  const std::size_t width = Header.width;
  if (RowFill < width) return;
  if (width == 0) {
    RowFill = 0;  // nowhere to put pixels
    return;
  }
  std::size_t start = 0;
  while (RowFill - start >= width) {
    EmitRow(sink, RowBuffer + start);
    start += width;
  }
  std::memmove(RowBuffer, RowBuffer + start, RowFill - start);
  RowFill -= start;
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

std::uint8_t DecodeImage(const RowSink& sink) {
  // StartLzw
  const int size = ReadByte();
  if (size < 0) return GifErrorCode = kErrNoSubBlock;
  MinCodeSize = static_cast<unsigned>(size);
  if (MinCodeSize < 2 || MinCodeSize > 9) GifErrorCode = kErrCodeSize;
  // From 12 bits on the literals alone would fill the table.
  if (MinCodeSize >= kMaxCodeBits) return GifErrorCode = kErrCodeSize;
  ClearCode = 1u << MinCodeSize;
  EndCode = ClearCode + 1;
  MaxLiteral = ClearCode - 1;
  for (unsigned c = 0; c < ClearCode; ++c) {
    Suffix[c] = First[c] = static_cast<std::uint8_t>(c);
    Length[c] = 1;
  }
  BitBuffer = 0;
  BitCount = BlockLeft = 0;
  RowFill = 0;
  RowNumber = 0;
  InterlacePass = 0;

  // A stream that does not begin with a clear code decodes as if it did.
  ClearTable();
  bool after_clear = true;
  OldCode = 0;
  for (;;) {
    int next = ReadCode();
    if (next < 0) {
      GifErrorCode = kErrNoSubBlock;  // the data ended before the end code
      break;
    }
    unsigned code = static_cast<unsigned>(next);
    if (code == ClearCode) {
      ClearTable();
      after_clear = true;
      continue;
    }
    if (after_clear) {
      if (code == EndCode) {
        GifErrorCode = kErrBadCode;
        break;
      }
      if (code >= NextCode) code = 0;
      after_clear = false;
    } else if (code == EndCode) {
      break;
    } else if (code < NextCode) {
      if (NextCode < kTableSize) {
        AddEntry(OldCode, First[code]);
      } else {
        GifErrorCode = kErrTableFull;
      }
    } else {
      // The code being defined right now (the table cannot be full here:
      // a full table leaves no code above NextCode - 1).
      if (code != NextCode) GifErrorCode = kErrBadCode;
      code = NextCode;
      AddEntry(OldCode, First[OldCode]);
    }
    OutputString(sink, code);
    OldCode = code;
  }
  if (sink.poll) sink.poll(sink.ctx);
  return GifErrorCode;
}

}  // namespace gif
