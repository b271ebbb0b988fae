#include "gif/gif_view.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "gif/gif_decoder.h"
#include "gif/picture_view.h"
#include "pc/dos/dos.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/video/vesa.h"
#include "pc/video/video.h"
#include "sound/hsc.h"

namespace gif {
namespace {

// The viewer's state: whether the music is polled, the VESA mode's numbers
// (set by every VesaInit; CurrentBank follows every window move and carries
// over from one picture to the next) and the picture file.
struct State {
  bool MusicOn = false;
  std::uint16_t LineLength = 0;
  std::uint16_t ScreenHeight = 0;
  std::uint16_t WindowGranularity = 0;
  std::uint32_t WindowFunction = 0;
  unsigned CurrentBank = 0;
  int PictureFile = -1;
  std::uint32_t PictureLimit = kPictureLimit, PictureLeft = 0;
};
State S;

void PollMusic() {
  if (S.MusicOn) sound::HscPoll();
}

// --- the VESA module ----------------------------------------------------------
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool VesaInit(std::uint16_t mode) {
  pc::vesa::SetMode(mode);
  std::uint8_t info[pc::vesa::kModeInfoBytes] = {};
  const std::uint16_t status = pc::vesa::ModeInfo(mode, info);
  S.LineLength = Word(info + 0x12);
  S.ScreenHeight = Word(info + 0x14);
  S.WindowGranularity = Word(info + 0x04);
  S.WindowFunction = Word(info + 0x0C) | (std::uint32_t{Word(info + 0x0E)} << 16);
  return (status >> 8) == 0 || (status & 0xFF) == 0;
}

void SetBank(unsigned bank) {
  // The window position is given in granules; a bank is always 64 KB.
  const unsigned granularity = S.WindowGranularity ? S.WindowGranularity : 64;
  const auto position = static_cast<std::uint16_t>(std::uint32_t{bank} * 64 / granularity);
  if (S.WindowFunction != 0) {
    pc::vesa::CallWindowFunction(S.WindowFunction, 0, position);
  } else {
    pc::vesa::SetWindow(0, position);
  }
  S.CurrentBank = bank;
}

void PutVesaPixel(unsigned x, unsigned y, std::uint8_t colour) {
  const std::uint32_t o = std::uint32_t{y} * S.LineLength + x;
  if (o >> 16 != S.CurrentBank) SetBank(o >> 16);
  pc::video::WriteA000(o & 0xFFFF, colour);
}

// Writes x1..x2 of row y in one move when they lie in one bank. Otherwise
// writes nothing, but the window already shows the bank of x1.
bool PutRowFast(unsigned x1, unsigned y, unsigned x2, const std::uint8_t* pixels) {
  const std::uint32_t n = x2 - x1 + 1;
  const std::uint32_t s = std::uint32_t{y} * S.LineLength + x1;
  const std::uint32_t e = s + n;
  if (s >> 16 != S.CurrentBank) SetBank(s >> 16);
  if (e >> 16 != s >> 16) return false;
  pc::video::CopyToA000(s & 0xFFFF, pixels, n);
  return true;
}

// Rows and columns the screen does not have are left out.
void DrawGifRow(unsigned row, const std::uint8_t* pixels, unsigned width) {
  width = std::min<unsigned>(width, S.LineLength);
  if (row >= S.ScreenHeight || width == 0) return;
  if (!PutRowFast(0, row, width - 1, pixels)) {
    for (unsigned x = 0; x < width; ++x) PutVesaPixel(x, row, pixels[x]);
  }
}

// --- palette ------------------------------------------------------------------
void LoadDacBlock(const std::uint8_t* rgb, std::uint8_t first, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    pc::Out(pc::video::kDacWriteIndex, static_cast<std::uint8_t>(first + i));
    pc::Out(pc::video::kDacData, rgb[3 * i]);
    pc::Out(pc::video::kDacData, rgb[3 * i + 1]);
    pc::Out(pc::video::kDacData, rgb[3 * i + 2]);
  }
}

void SetupGifDisplay(const GifHeader& header) {
  if (!VesaInit(pc::video::kModeVesa101)) {
    console::WriteLn("vesa error ");
    pc::Exit(1);
  }
  // A picture without any colour table keeps the mode's default palette.
  const unsigned count = std::min(header.colour_count, 256u);
  std::uint8_t palette[768];
  const std::uint8_t* table = header.Palette();
  for (unsigned i = 0; i < 3 * count; ++i) palette[i] = table[i] >> 2;
  LoadDacBlock(palette, 0, count);
}

// --- the picture file -----------------------------------------------------------

std::size_t ReadPicture(void*, std::uint8_t* dst, std::size_t n) {
  const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(n, S.PictureLeft));
  const std::uint32_t got = want ? pc::dos::Read(S.PictureFile, dst, want).value_or(0) : 0;
  S.PictureLeft -= got;
  return got;
}

// A name without a dot is tried as given first, then with ".gif".
void OpenGif(const std::string& name) {
  pc::dos::Result<int> file = pc::dos::Open(name);
  if (!file && name.find('.') == std::string::npos) file = pc::dos::Open(name + ".gif");
  if (!file) pc::Exit(1);
  S.PictureFile = *file;
  S.PictureLeft = S.PictureLimit;
}

void CloseGif() {
  const pc::dos::Error error = pc::dos::Close(S.PictureFile);
  S.PictureFile = -1;
  pc::dos::Check(error);
}

void DrawRow(void*, unsigned row, const std::uint8_t* pixels, unsigned width) {
  DrawGifRow(row, pixels, width);
}
void PollBetweenRows(void*) { PollMusic(); }

// The pitch tells success (200 Hz) from failure (1100 Hz).
void Click(std::uint8_t error) {
  console::Sound(error == 0 ? 200 : 1100);
  console::Delay(0);
  console::NoSound();
  PollMusic();
}

}  // namespace

void ResetGifView() { S = State{}; }
void SetMusicOn(bool on) {
  S.MusicOn = on;
  SetPictureMusicOn(on);
}
void SetPictureLimit(std::uint32_t bytes) { S.PictureLimit = bytes ? bytes : kPictureLimit; }

void ViewGifFile(const std::string& name) {
  PollMusic();
  OpenGif(name);
  StartGif(Source{ReadPicture, nullptr});
  const GifHeader& header = ReadGifHeader();
  console::Write("nb coul: ");
  console::WriteLn(std::to_string(header.colour_count));
  PollMusic();

  SetupGifDisplay(header);
  Click(DecodeImage(RowSink{DrawRow, PollBetweenRows, nullptr}));
  PollMusic();
  CloseGif();
  PollMusic();

  char key = 0;
  while (key != 27) {
    if (console::KeyPressed()) key = console::ReadKey();
    PollMusic();
  }
  PollMusic();
  console::ClrScr();
  PollMusic();
  console::TextMode(3);
  PollMusic();
  pc::video::SetCursorShape(0x14, 0x00);
  PollMusic();
}

}  // namespace gif
