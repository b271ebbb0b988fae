// Compares two renderings of a RIP scene pixel by pixel.
//
//   ripcompare OURS.png THEIRS.png [DIFF.png]
//
// Prints the share of pixels of equal colour (in percent) and the count of
// differing pixels; DIFF.png, when given, shows agreeing pixels dimmed and
// differing ones in our colour at full brightness, so the eye finds them.
// Pictures of different sizes are compared over their common area, the rest
// counting as different. Exit status 0, or 2 when a picture cannot be read.
//
// Our picture comes from a headless run in a folder that holds the scene,
// for example with this script (the scene the last entry of the list):
//   wait 2500 / key End / wait 300 / key Enter / wait 8000 /
//   screenshot OURS.png / key Esc / wait 1000 / key Esc / wait-exit 10000
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool Load(const char* path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  p.width = image.width;
  p.height = image.height;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
}

bool Save(const char* path, const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.width;
  image.height = p.height;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path, 0, p.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: ripcompare OURS.png THEIRS.png [DIFF.png]\n");
    return 2;
  }
  Picture ours, theirs;
  if (!Load(argv[1], ours) || !Load(argv[2], theirs)) {
    std::fprintf(stderr, "ripcompare: cannot read %s\n", ours.rgb.empty() ? argv[1] : argv[2]);
    return 2;
  }
  const unsigned w = std::max(ours.width, theirs.width), h = std::max(ours.height, theirs.height);
  Picture diff{ours.width, ours.height, std::vector<unsigned char>(ours.rgb.size())};
  unsigned long same = 0;
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      if (x >= ours.width || y >= ours.height) continue;
      const unsigned char* a = &ours.rgb[3 * (y * ours.width + x)];
      unsigned char* d = &diff.rgb[3 * (y * ours.width + x)];
      const bool inside = x < theirs.width && y < theirs.height;
      const unsigned char* b = inside ? &theirs.rgb[3 * (y * theirs.width + x)] : nullptr;
      const bool equal = b && std::equal(a, a + 3, b);
      same += equal;
      for (int k = 0; k < 3; ++k) d[k] = equal ? a[k] / 4 : std::max<unsigned char>(a[k], 64);
    }
  }
  const unsigned long total = static_cast<unsigned long>(w) * h;
  std::printf("%.2f%% %lu\n", 100.0 * static_cast<double>(same) / static_cast<double>(total),
              total - same);
  if (argc == 4 && !Save(argv[3], diff)) {
    std::fprintf(stderr, "ripcompare: cannot write %s\n", argv[3]);
    return 2;
  }
  return 0;
}
