#include "frontend/capture/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

namespace frontend {
namespace {

// libpng's failures are told by the caller, with the system's reason.
void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarned(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const pc::video::Image& image, OutputError& error) {
  OutputFile out;
  if (!out.Create(path, error)) return false;
  std::FILE* f = out.stream();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  errno = 0;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    error = WriteError(errno);
    png_destroy_write_struct(&png, &info);
    return out.Commit(error, true);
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
  return out.Commit(error);
}

bool WriteBytes(const std::string& path, const void* data, std::size_t size, OutputError& error) {
  return WriteWholeFile(path, data, size, error);
}

}  // namespace frontend
