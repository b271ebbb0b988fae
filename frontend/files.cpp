#include "frontend/files.h"

#include <png.h>

#include <cinttypes>
#include <cstring>

#include "frontend/cp437.h"

namespace frontend {
namespace {

void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool WritePng(const std::string& path, const pc::video::Image& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are taken while tests and scripts wait: the fastest level,
  // and no row filters (flat palette pictures gain little from them).
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool WriteBytes(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

OplLogFile::~OplLogFile() { Close(); }

bool OplLogFile::Close() {
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool OplLogFile::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void OplLogFile::Write(pc::Micros t, std::uint8_t reg, std::uint8_t value) {
  if (!file_) return;
  if (std::fprintf(file_, "%" PRIu64 ".%03u %02X %02X\n", t / 1000, static_cast<unsigned>(t % 1000),
                   reg, value) < 0 ||
      std::fflush(file_) != 0)
    failed_ = true;
}

WavWriter::~WavWriter() { Close(); }

// RIFF/RF64 "WAVE", the reserved chunk (JUNK or ds64), "fmt ", "data".
constexpr std::size_t kWavHeader = 12 + 36 + 24 + 8;

bool WavWriter::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::uint8_t header[kWavHeader] = {};
  failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;  // completed by Close()
  return true;
}

void WavWriter::Append(const std::int16_t* samples, std::size_t frames) {
  if (!file_) return;
  std::uint8_t buf[4096 * 4];
  while (frames) {
    std::size_t n = frames < 4096 ? frames : 4096;
    for (std::size_t i = 0; i < n * 2; ++i)
      PutLe(buf + i * 2, static_cast<std::uint16_t>(samples[i]), 2);
    if (std::fwrite(buf, 4, n, file_) != n) failed_ = true;
    samples += n * 2;
    frames -= n;
    frames_ += n;
  }
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  const std::uint64_t data = frames_ * 4, riff = kWavHeader - 8 + data;
  const bool rf64 = riff > riff_limit_;
  auto put64 = [](std::uint8_t* p, std::uint64_t v) {
    PutLe(p, static_cast<std::uint32_t>(v), 4);
    PutLe(p + 4, static_cast<std::uint32_t>(v >> 32), 4);
  };
  std::uint8_t h[kWavHeader] = {};
  std::memcpy(h, rf64 ? "RF64" : "RIFF", 4);
  PutLe(h + 4, rf64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(riff), 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, rf64 ? "ds64" : "JUNK", 4);
  PutLe(h + 16, 28, 4);
  if (rf64) {
    put64(h + 20, riff);
    put64(h + 28, data);
    put64(h + 36, frames_);  // the sample count; no table entries follow
  }
  std::memcpy(h + 48, "fmt ", 4);
  PutLe(h + 52, 16, 4);
  PutLe(h + 56, 1, 2);  // PCM
  PutLe(h + 58, 2, 2);  // stereo
  PutLe(h + 60, 44100, 4);
  PutLe(h + 64, 44100 * 4, 4);
  PutLe(h + 68, 4, 2);
  PutLe(h + 70, 16, 2);
  std::memcpy(h + 72, "data", 4);
  PutLe(h + 76, rf64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(data), 4);
  bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
  ok = std::fclose(file_) == 0 && ok && !failed_;
  file_ = nullptr;
  return ok;
}

std::string TextScreenAsAnsi(const std::uint8_t* mem, int last_row) {
  // VGA colour order to ANSI colour order (blue and red swapped).
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out;
  int cur = -1;
  for (int r = 0; r < last_row && r < 25; ++r) {
    int end = 80;  // trailing blanks on black need no output
    while (end > 0 && mem[(r * 80 + end - 1) * 2] == ' ' &&
           (mem[(r * 80 + end - 1) * 2 + 1] & 0x70) == 0)
      --end;
    for (int c = 0; c < end; ++c) {
      std::uint8_t ch = mem[(r * 80 + c) * 2], attr = mem[(r * 80 + c) * 2 + 1] & 0x7F;
      if (attr != cur) {
        int fg = attr & 7, bg = (attr >> 4) & 7;
        out += "\x1b[0;" + std::to_string((attr & 8 ? 90 : 30) + kAnsi[fg]) + ";" +
               std::to_string(40 + kAnsi[bg]) + "m";
        cur = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
    }
    out += "\x1b[0m\n";
    cur = -1;
  }
  return out;
}

}  // namespace frontend
