// The intro: a PCX logo appended to the program's own file, faded in over a
// fire animation in mode 13h until a key is waiting, then two credit lines
// in text mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "intro/logo_file.h"
#include "intro/pcx.h"

namespace intro {

constexpr int kScreenWidth = 320;
constexpr std::uint32_t kScreenBytes = 64000;
constexpr int kFireRows = 80;
constexpr std::size_t kFireBytes = kScreenWidth * kFireRows;  // 25600
constexpr std::uint8_t kFireBlack = 80;                       // floor of the fire

// The program: memory test, fire and logo until a key, credits, exit 0.
void IntroMain();
// Back to the program-start state (no fire buffer, the fixed seed): tests.
void ResetIntro();

// Where the executable image ends: the larger of the end of the section
// header table and the end of the last loaded segment of the ELF file.
// Empty when the file does not start with an ELF header.
std::optional<std::uint64_t> ImageEnd(LogoFile& f);
// Checks the picture at `start`, loads its palette, draws it unseen and
// fades it in. A picture of the wrong kind leaves the default palette.
void ShowLogo(LogoFile& f, std::uint32_t start);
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
