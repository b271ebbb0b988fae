#include "shell/file_info.h"

#include <string_view>

namespace shell {
namespace {

std::string Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + at, n);
}

}  // namespace

FileInfo SauceInfo(std::span<const std::uint8_t> record) {
  FileInfo info;
  if (record.size() != kSauceBytes || Text(record, 0, 5) != "SAUCE") return info;
  info.description = Text(record, 7, 35);
  info.author = Text(record, 42, 20);
  return info;
}

FileInfo GifInfo(std::span<const std::uint8_t> header) {
  FileInfo info;
  if (header.size() != kGifHeaderBytes || Text(header, 0, 3) != "GIF") return info;
  const unsigned width = header[6] | header[7] << 8, height = header[8] | header[9] << 8;
  const unsigned colours = 2u << (header[10] & 7);
  info.description =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(colours);
  return info;
}

FileInfo ModInfo(std::span<const std::uint8_t> title) {
  FileInfo info;
  if (title.size() == kModTitleBytes) info.description = Text(title, 0, kModTitleBytes);
  return info;
}

}  // namespace shell
