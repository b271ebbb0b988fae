#include "intro/intro.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/console.h"
#include "pc/dos/dos.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/video/video.h"

namespace intro {
namespace {

// The fire buffer plus room for a screen: below this the intro does not start.
constexpr std::size_t kMemoryNeeded = 89600;

constexpr int kLogoColours = 76;  // entries 0..75 belong to the logo

constexpr std::uint32_t kFireScreenOffset = 121 * kScreenWidth;  // 9740h
constexpr std::size_t kFireCopyBytes = kFireBytes - 120;         // 25480
constexpr std::uint8_t kFireHot = 160;

const char* const kCredits[2] = {
    "QUILLBEAM  -  courier intro  -  fire & logo by the Quillbeam crew",
    "Spread the art: greetings to every courier, sysop and artist on the boards",
};

// A linear congruential generator with a fixed seed: every run shows the same
// fire, as the virtual clock starts every run at the same time of day.
constexpr std::uint32_t kRandomSeed = 0x19940601;

struct State {
  std::unique_ptr<std::uint8_t[]> fire_buffer;
  std::uint8_t logo_palette[kLogoColours][3] = {};
  std::uint32_t rand_seed = kRandomSeed;
};
State state;

// A uniform number from 0 to n - 1.
unsigned Random(unsigned n) {
  state.rand_seed = state.rand_seed * 134775813u + 1u;
  return static_cast<unsigned>((static_cast<std::uint64_t>(state.rand_seed) * n) >> 32);
}

void SetDacEntry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  pc::Out(pc::video::kDacWriteIndex, static_cast<std::uint8_t>(index));
  pc::Out(pc::video::kDacData, r);
  pc::Out(pc::video::kDacData, g);
  pc::Out(pc::video::kDacData, b);
}

// Entries 80..160: black through red (k, 0, 0) to yellow (40, k, 0).
void SetFirePalette() {
  for (int k = 0; k <= 40; ++k) SetDacEntry(80 + k, static_cast<std::uint8_t>(k), 0, 0);
  for (int k = 0; k <= 40; ++k) SetDacEntry(120 + k, 40, static_cast<std::uint8_t>(k), 0);
}

void FadeInLogo() {
  for (int level = 20; level <= 63; ++level) {
    FireFrame();
    if (console::KeyPressed()) return;
    SetLogoLevel(level);
  }
}

// Waits for the start of the next vertical retrace (or the one under way),
// so the fire moves at one frame per refresh however fast the host is. It
// follows the copy: a key poll after it may idle through the retrace, and the
// next copy then still belongs to the next frame.
void WaitRetrace() {
  while (!(pc::In(pc::video::kInputStatus) & 0x08)) {
  }
}

void LoadLogo() {
  std::string path = pc::dos::ProgramPath();
  const int handle = pc::dos::Check(pc::dos::Open(path));
  LogoFile f = OpenHandle(handle);
  f.size = FileSize(f);
  if (auto end = ImageEnd(f)) {
    std::uint64_t start = std::min<std::uint64_t>(FindPicture(f, *end), f.size);
    ShowLogo(f, static_cast<std::uint32_t>(start));
  }
  pc::dos::Check(pc::dos::Close(handle));
}

}  // namespace

std::optional<std::uint64_t> ImageEnd(LogoFile& f) {
  std::uint64_t magic;
  if (!TryReadField(f, 0, 4, true, magic) || magic != 0x7F454C46u) return std::nullopt;
  std::uint64_t cls, data;
  if (!TryReadField(f, 4, 1, false, cls) || !TryReadField(f, 5, 1, false, data))
    return std::nullopt;
  if ((cls != 1 && cls != 2) || (data != 1 && data != 2)) return std::nullopt;
  const bool is64 = cls == 2, be = data == 2;
  const int word = is64 ? 8 : 4;
  std::uint64_t phoff, shoff, phentsize, phnum, shentsize, shnum;
  if (!TryReadField(f, is64 ? 32 : 28, word, be, phoff) ||
      !TryReadField(f, is64 ? 40 : 32, word, be, shoff) ||
      !TryReadField(f, is64 ? 54 : 42, 2, be, phentsize) ||
      !TryReadField(f, is64 ? 56 : 44, 2, be, phnum) ||
      !TryReadField(f, is64 ? 58 : 46, 2, be, shentsize) ||
      !TryReadField(f, is64 ? 60 : 48, 2, be, shnum))
    return std::nullopt;
  std::uint64_t end = is64 ? 64 : 52;
  if (shnum > 0) end = std::max(end, shoff + shnum * shentsize);
  for (std::uint64_t i = 0; i < phnum; ++i) {
    std::uint64_t at = phoff + i * phentsize, offset, filesz;
    if (!TryReadField(f, at + (is64 ? 8 : 4), word, be, offset) ||
        !TryReadField(f, at + (is64 ? 32 : 16), word, be, filesz))
      break;
    end = std::max(end, offset + filesz);
  }
  return end;
}

void ShowLogo(LogoFile& f, std::uint32_t start) {
  SeekTo(f, start);
  std::uint8_t header[kPcxHeaderBytes];
  for (auto& b : header) b = ReadByte(f);
  PcxHeader h = ParseHeader(header);
  if (!h.usable) return;
  std::uint32_t size = FileSize(f);
  if (size < kPaletteBytes + 1) return;
  SeekTo(f, size - kPaletteBytes - 1);
  if (ReadByte(f) != kPaletteMarker) return;
  std::uint8_t palette[kPaletteBytes];
  for (auto& b : palette) b = ReadByte(f);
  SeekTo(f, start + kPcxHeaderBytes);

  for (auto& b : palette) b >>= 2;
  pc::video::LoadDacBlock(0, 256, palette);
  for (int j = 0; j < kLogoColours; ++j) {
    pc::Out(pc::video::kDacReadIndex, static_cast<std::uint8_t>(j));
    for (auto& c : state.logo_palette[j]) c = pc::In(pc::video::kDacData);
  }
  SetFirePalette();
  for (int j = 0; j < kLogoColours; ++j) SetDacEntry(j, 0, 0, 0);
  const int lines = std::min(h.height, kMaxLines);
  for (int i = 0; i < lines; ++i)
    DecodePcxLine(f, static_cast<std::uint32_t>(i * kScreenWidth), h.bytes_per_line);
  FadeInLogo();
}

void SetLogoLevel(int level) {
  for (int j = 0; j < kLogoColours; ++j) {
    std::uint8_t c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = static_cast<std::uint8_t>((2 * state.logo_palette[j][k] * level + 63) / 126);
    SetDacEntry(j, c[0], c[1], c[2]);
  }
}

void SpreadFire(std::uint8_t* b) {
  // One run of bytes: column -1 of a row is the last column of the row above.
  for (int r = kFireRows - 1; r >= 1; --r) {
    for (int c = 0; c < kScreenWidth - 1; ++c) {
      const int i = r * kScreenWidth + c;
      int v = (b[i] + b[i - 1] + b[i + 1] + b[i - kScreenWidth]) / 4;
      b[i - kScreenWidth] = static_cast<std::uint8_t>(std::max<int>(v, kFireBlack));
    }
  }
}

void FireFrame() {
  std::uint8_t* b = state.fire_buffer.get();
  std::uint8_t* bottom = b + (kFireRows - 1) * kScreenWidth;
  for (int c = 0; c < kScreenWidth - 1; ++c)
    if (Random(3) == 1) bottom[c] = kFireHot;
  for (int c = 0; c < kScreenWidth - 1; ++c)
    if (Random(7) == 1) bottom[c] = 0;
  SpreadFire(b);
  pc::video::CopyToA000(kFireScreenOffset, b, kFireCopyBytes);
  WaitRetrace();
}

std::uint8_t* FireBuffer() { return state.fire_buffer.get(); }

void StartFire() {
  state.fire_buffer.reset(new std::uint8_t[kFireBytes]);
  std::memset(state.fire_buffer.get(), kFireBlack, kFireBytes);
  state.rand_seed = kRandomSeed;
}

void ResetIntro() { state = State{}; }

void IntroMain() {
  console::Init();
  {
    std::unique_ptr<std::uint8_t[]> probe(new (std::nothrow) std::uint8_t[kMemoryNeeded]);
    if (!probe) pc::Exit(1);
  }
  StartFire();
  pc::video::SetMode(pc::video::kModeMcga);
  LoadLogo();
  do {
    FireFrame();
  } while (!console::KeyPressed());
  pc::video::SetMode(pc::video::kModeText);
  state.fire_buffer.reset();
  console::ClrScr();
  console::TextColor(8);
  for (const char* line : kCredits) console::WriteLn(line);
  console::TextColor(7);
  console::WriteLn();
}

}  // namespace intro
