// The intro: a PCX logo appended to the program's own file, faded in over a
// fire animation in mode 13h until a key is waiting, then two credit lines
// in text mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace intro {

constexpr int kScreenWidth = 320;
constexpr std::uint32_t kScreenBytes = 64000;
constexpr int kFireRows = 80;
constexpr std::size_t kFireBytes = kScreenWidth * kFireRows;  // 25600
constexpr std::uint8_t kFireBlack = 80;                       // floor of the fire

// The program: memory test, fire and logo until a key, credits, exit 0.
void IntroMain();

// Byte reader over the program's own file (a DOS handle) or, for tests and
// fuzzing, over bytes in memory. Reading past the end or a failing DOS call
// ends the program with the I/O error number (100 for a read past the end).
struct LogoFile {
  int handle = -1;
  const std::uint8_t* data = nullptr;  // memory backing when handle < 0
  std::uint32_t size = 0;
  std::uint32_t pos = 0;
  std::uint8_t buffer[512];
  std::uint32_t buffer_start = 0, buffer_fill = 0;
};
LogoFile OpenMemory(const std::uint8_t* data, std::size_t size);
std::uint32_t FileSize(LogoFile& f);
void SeekTo(LogoFile& f, std::uint32_t pos);
std::uint8_t ReadByte(LogoFile& f);

// Where the executable image ends: the larger of the end of the section
// header table and the end of the last loaded segment of the ELF file.
// Empty when the file does not start with an ELF header.
std::optional<std::uint64_t> ImageEnd(LogoFile& f);
// Offset of the picture to show: the first one after the image, or a later
// one when further pictures were appended behind it (the last one wins).
std::uint64_t FindPicture(LogoFile& f, std::uint64_t image_end);

// Checks the picture at `start`, loads its palette, draws it unseen and
// fades it in. A picture of the wrong kind leaves the default palette.
void ShowLogo(LogoFile& f, std::uint32_t start);
// One RLE line at offset o of the A000h window; writes past the visible
// screen are dropped.
void DecodePcxLine(LogoFile& f, std::uint32_t o, int bytes_per_line);
// The logo palette (entries 0..75) scaled by level/63, rounded to nearest.
void SetLogoLevel(int level);

// The fire: one frame of seeding, spreading and copying to the screen.
void FireFrame();
// Spreads heat from row 79 upwards through the whole buffer.
void SpreadFire(std::uint8_t* buffer);
// The module's fire buffer (null before IntroMain allocates it).
std::uint8_t* FireBuffer();
// Allocates the fire buffer filled with the floor value and resets the
// random generator to its fixed seed.
void StartFire();

}  // namespace intro
