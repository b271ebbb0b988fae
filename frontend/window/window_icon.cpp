#include "frontend/window/window_icon.h"

#include <png.h>

namespace frontend {
namespace {
#include "frontend/window/window_icon.inc"
}  // namespace

IconPixels WindowIcon() {
  IconPixels icon;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kIconPng, sizeof kIconPng)) return icon;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return icon;
  }
  icon.width = static_cast<int>(image.width);
  icon.height = static_cast<int>(image.height);
  icon.rgba = std::move(pixels);
  return icon;
}

}  // namespace frontend
