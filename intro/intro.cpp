#include "intro/intro.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/console.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "pc/ports.h"
#include "pc/video.h"

namespace intro {
namespace {

// The fire buffer plus room for a screen: below this the intro does not start.
constexpr std::size_t kMemoryNeeded = 89600;

constexpr std::uint32_t kPcxHeaderBytes = 128;
constexpr std::uint32_t kPaletteBytes = 768;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr int kLogoColours = 76;  // entries 0..75 belong to the logo
constexpr int kMaxLines = 200;

constexpr std::uint32_t kFireScreenOffset = 121 * kScreenWidth;  // 9740h
constexpr std::size_t kFireCopyBytes = kFireBytes - 120;         // 25480
constexpr std::uint8_t kFireHot = 160;

const char* const kCredits[2] = {
    "QUILLBEAM  -  courier intro  -  fire & logo by the Quillbeam crew",
    "Spread the art: greetings to every courier, sysop and artist on the boards",
};

std::unique_ptr<std::uint8_t[]> fire_buffer;
std::uint8_t logo_palette[kLogoColours][3];

// A linear congruential generator with a fixed seed: every run shows the same
// fire, as the virtual clock starts every run at the same time of day.
constexpr std::uint32_t kRandomSeed = 0x19940601;
std::uint32_t rand_seed = kRandomSeed;

// A uniform number from 0 to n - 1.
unsigned Random(unsigned n) {
  rand_seed = rand_seed * 134775813u + 1u;
  return static_cast<unsigned>((static_cast<std::uint64_t>(rand_seed) * n) >> 32);
}

bool TryReadByte(LogoFile& f, std::uint8_t& b) {
  if (f.handle < 0) {
    if (f.pos >= f.size) return false;
    b = f.data[f.pos++];
    return true;
  }
  if (f.pos < f.buffer_start || f.pos >= f.buffer_start + f.buffer_fill) {
    pc::dos::Check(pc::dos::Seek(f.handle, f.pos));
    const std::uint32_t n = pc::dos::Check(pc::dos::Read(f.handle, f.buffer, sizeof f.buffer));
    f.buffer_start = f.pos;
    f.buffer_fill = n;
    if (n == 0) return false;
  }
  b = f.buffer[f.pos - f.buffer_start];
  ++f.pos;
  return true;
}

// Little- or big-endian field of `bytes` bytes at `at`; false past the end.
bool TryReadField(LogoFile& f, std::uint64_t at, int bytes, bool big_endian, std::uint64_t& out) {
  if (at > f.size - std::min<std::uint64_t>(f.size, bytes)) return false;
  SeekTo(f, static_cast<std::uint32_t>(at));
  out = 0;
  for (int i = 0; i < bytes; ++i) {
    std::uint8_t b;
    if (!TryReadByte(f, b)) return false;
    if (big_endian)
      out = (out << 8) | b;
    else
      out |= static_cast<std::uint64_t>(b) << (8 * i);
  }
  return true;
}

struct PcxHeader {
  bool usable = false;
  int height = 0;
  int bytes_per_line = 0;
};

PcxHeader ParseHeader(const std::uint8_t* h) {
  PcxHeader p;
  p.usable = h[0] == 10 && h[1] == 5 && h[3] == 8 && h[65] == 1;
  int ymin = h[6] | (h[7] << 8);
  int ymax = h[10] | (h[11] << 8);
  p.height = ymax - ymin + 1;
  p.bytes_per_line = h[66] | (h[67] << 8);
  return p;
}

bool TryReadHeader(LogoFile& f, std::uint32_t at, PcxHeader& out) {
  if (at > f.size || f.size - at < kPcxHeaderBytes) return false;
  SeekTo(f, at);
  std::uint8_t h[kPcxHeaderBytes];
  for (auto& b : h)
    if (!TryReadByte(f, b)) return false;
  out = ParseHeader(h);
  return out.usable;
}

// Walks the RLE data of `lines` lines as DecodePcxLine reads it; false when
// the file ends first.
bool SkipPcxData(LogoFile& f, int lines, int bytes_per_line) {
  for (int i = 0; i < lines; ++i) {
    for (int count = 0; count < bytes_per_line;) {
      std::uint8_t b, v;
      if (!TryReadByte(f, b)) return false;
      if (b >= 192) {
        if (!TryReadByte(f, v)) return false;
        count += b & 63;
      } else {
        ++count;
      }
    }
  }
  return true;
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
  LogoFile f;
  f.handle = handle;
  f.size = FileSize(f);
  if (auto end = ImageEnd(f)) {
    std::uint64_t start = std::min<std::uint64_t>(FindPicture(f, *end), f.size);
    ShowLogo(f, static_cast<std::uint32_t>(start));
  }
  pc::dos::Check(pc::dos::Close(handle));
}

}  // namespace

LogoFile OpenMemory(const std::uint8_t* data, std::size_t size) {
  LogoFile f;
  f.data = data;
  f.size = static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFFFFFFu));
  return f;
}

std::uint32_t FileSize(LogoFile& f) {
  if (f.handle < 0) return f.size;
  return pc::dos::Check(pc::dos::Size(f.handle));
}

void SeekTo(LogoFile& f, std::uint32_t pos) { f.pos = pos; }

std::uint8_t ReadByte(LogoFile& f) {
  std::uint8_t b;
  if (!TryReadByte(f, b)) pc::dos::RunError(pc::dos::Error::kDiskRead);
  return b;
}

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

std::uint64_t FindPicture(LogoFile& f, std::uint64_t image_end) {
  std::uint64_t at = image_end;
  for (;;) {
    PcxHeader h;
    if (at >= f.size || !TryReadHeader(f, static_cast<std::uint32_t>(at), h)) return at;
    if (!SkipPcxData(f, std::clamp(h.height, 0, kMaxLines), h.bytes_per_line)) return at;
    std::uint64_t next = std::uint64_t{f.pos} + 1 + kPaletteBytes;
    std::uint8_t marker;
    PcxHeader later;
    if (!TryReadByte(f, marker) || marker != kPaletteMarker || next >= f.size ||
        !TryReadHeader(f, static_cast<std::uint32_t>(next), later))
      return at;
    at = next;
  }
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
    for (auto& c : logo_palette[j]) c = pc::In(pc::video::kDacData);
  }
  SetFirePalette();
  for (int j = 0; j < kLogoColours; ++j) SetDacEntry(j, 0, 0, 0);
  const int lines = std::min(h.height, kMaxLines);
  for (int i = 0; i < lines; ++i)
    DecodePcxLine(f, static_cast<std::uint32_t>(i * kScreenWidth), h.bytes_per_line);
  FadeInLogo();
}

void DecodePcxLine(LogoFile& f, std::uint32_t o, int bytes_per_line) {
  for (int count = 0; count < bytes_per_line;) {
    std::uint8_t b = ReadByte(f);
    int n = 1;
    if (b >= 192) {
      n = b & 63;
      b = ReadByte(f);
    }
    count += n;
    for (; n > 0; --n, ++o)
      if (o < kScreenBytes) pc::video::WriteA000(o, b);
  }
}

void SetLogoLevel(int level) {
  for (int j = 0; j < kLogoColours; ++j) {
    std::uint8_t c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = static_cast<std::uint8_t>((2 * logo_palette[j][k] * level + 63) / 126);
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
  std::uint8_t* b = fire_buffer.get();
  std::uint8_t* bottom = b + (kFireRows - 1) * kScreenWidth;
  for (int c = 0; c < kScreenWidth - 1; ++c)
    if (Random(3) == 1) bottom[c] = kFireHot;
  for (int c = 0; c < kScreenWidth - 1; ++c)
    if (Random(7) == 1) bottom[c] = 0;
  SpreadFire(b);
  pc::video::CopyToA000(kFireScreenOffset, b, kFireCopyBytes);
  WaitRetrace();
}

std::uint8_t* FireBuffer() { return fire_buffer.get(); }

void StartFire() {
  fire_buffer.reset(new std::uint8_t[kFireBytes]);
  std::memset(fire_buffer.get(), kFireBlack, kFireBytes);
  rand_seed = kRandomSeed;
}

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
  fire_buffer.reset();
  console::ClrScr();
  console::TextColor(8);
  for (const char* line : kCredits) console::WriteLn(line);
  console::TextColor(7);
  console::WriteLn();
}

}  // namespace intro
