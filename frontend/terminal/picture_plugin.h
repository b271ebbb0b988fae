// What the terminal's picture module offers (picture_plugin.cpp, built
// as quillbeam-termpic.so): a picture as colour symbols or as the bytes of
// a terminal image.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/terminal/picture.h"
#include "frontend/terminal/screen.h"

namespace frontend {

class PictureConverter {
 public:
  virtual ~PictureConverter() = default;
  virtual TermGrid Symbols(const std::uint8_t* rgb, int width, int height,
                           const TermArea& area) = 0;
  // Whether symbols may use the quadrant blocks (else half blocks only).
  virtual void SetQuadrants(bool on) = 0;
  // The picture as it is given (a sixel picture already at its size).
  virtual std::string Image(TermGraphics mode, const std::uint8_t* rgb, int width, int height,
                            const TermArea& area, int cell_w, int cell_h) = 0;
};

using PictureConverterOpenFn = PictureConverter* (*)();
inline constexpr const char* kPictureModule = "quillbeam-termpic.so";
inline constexpr const char* kPictureEntry = "QbOpenPictureConverter";

}  // namespace frontend
