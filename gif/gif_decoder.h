// The GIF decoder on its own: bytes in, rows of palette indices out, in the
// order in which they belong on the screen (interlaced pictures included).
// It knows nothing of files or of the screen, so it can be fuzzed and
// benchmarked alone; the viewer (gif_view.cpp) feeds it a DOS file and draws
// its rows.
//
// One picture at a time, module-wide state: StartGif, ReadGifHeader, then
// DecodeImage. Every picture starts from a cleared state.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace gif {

// Error codes of a decode (GifError()); 0 = none.
enum GifError : std::uint8_t {
  kErrNone = 0,
  kErrNoSubBlock = 5,  // a sub-block of size 0, or the data ended, while codes were still needed
  kErrCodeSize = 7,    // MinCodeSize below 2 or above 9 (from 12 on decoding stops)
  kErrBadCode = 8,     // clear code followed by the end code, or a code above NextCode
  kErrTableFull = 9,   // the stream goes on with a full table and no clear code
};

// Where the bytes come from: fills dst with up to n bytes and returns how
// many it gave; 0 means the data has ended.
struct Source {
  std::size_t (*read)(void* ctx, std::uint8_t* dst, std::size_t n) = nullptr;
  void* ctx = nullptr;
};

// Where the rows go. A row always holds `width` pixels (the image width);
// `row` may lie beyond the image height when the data carries extra rows.
struct RowSink {
  void (*draw)(void* ctx, unsigned row, const std::uint8_t* pixels, unsigned width) = nullptr;
  // Called between rows, so that long decodes keep the music going. May be null.
  void (*poll)(void* ctx) = nullptr;
  void* ctx = nullptr;
};

// What the header says about the picture.
struct GifHeader {
  bool signature_ok = false;  // first three bytes are "GIF"
  bool has_global_table = false;
  bool has_local_table = false;
  bool descriptor_ok = false;  // the image descriptor began with 2Ch
  bool interlaced = false;
  unsigned colour_count = 0;  // entries of the table in use (local, else global); 0 without tables
  unsigned width = 0, height = 0;
  std::array<std::uint8_t, 768> global_table{};  // 8-bit red, green, blue per entry
  std::array<std::uint8_t, 768> local_table{};
  // The table in use (local when present), colour_count entries.
  const std::uint8_t* Palette() const {
    return has_local_table ? local_table.data() : global_table.data();
  }
};

// Starts a picture: clears all decoder state and reads from `src` from now on.
void StartGif(Source src);
// Reads signature, logical screen, global table, any extension blocks in
// front of the image, the image descriptor and the local table.
const GifHeader& ReadGifHeader();
// Decodes the image data that follows the header and hands every finished
// row to `sink`. Returns the error code of the decode (GifError).
std::uint8_t DecodeImage(const RowSink& sink);

// A run of this many empty sub-blocks while codes are still needed counts
// as the end of the data (error kErrNoSubBlock).
constexpr unsigned kMaxEmptySubBlocks = 256;

// The widest row a GIF can describe; every row is handed over whole.
constexpr unsigned kMaxWidth = 65535;

}  // namespace gif
