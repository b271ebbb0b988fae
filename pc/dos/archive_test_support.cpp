/*
 * Builds whole archives as byte strings in memory. `Make` sends LHA to a hand-written encoder and
 * the other formats to `Write`, which sets up a libarchive writer and lets a callback feed it one
 * member at a time through `Header` and then the data. libarchive hands its output to `Append`,
 * which collects it in a string, and failures that reach `Check` become exceptions. The two bomb
 * builders lay out ZIP and tar records by hand around bzip2 streams from `Bzip2`, so that
 * compressed zeros can be repeated without compressing them again.
 */
#include "pc/dos/archive_test_support.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace pc::archive::test_support {
namespace {

// `out` is the string given to archive_write_open as client data. Returning `n` tells libarchive
// that the whole block was taken.
la_ssize_t Append(struct archive*, void* out, const void* data, std::size_t n) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), n);
  return static_cast<la_ssize_t>(n);
}

// Warnings pass, since libarchive's codes fall with severity: only results below ARCHIVE_WARN
// throw.
void Check(struct archive* a, int r) {
  if (r < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
}

// Writes entries through `add`, which gets the writer and one entry object.
template <typename Add>
std::string Write(Format format, const char* options, Add add) {
  std::string out;
  struct archive* a = archive_write_new();
  if (format == Format::kSevenZip) {
    Check(a, archive_write_set_format_7zip(a));
  } else if (format == Format::kTarGz || format == Format::kTar) {
    Check(a, archive_write_set_format_pax_restricted(a));
    if (format == Format::kTarGz) Check(a, archive_write_add_filter_gzip(a));
  } else {
    Check(a, archive_write_set_format_zip(a));
    if (format == Format::kZipStored)
      Check(a, archive_write_set_options(a, "zip:compression=store"));
    if (format == Format::kZipEncrypted) {
      Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"));
      Check(a, archive_write_set_passphrase(a, "secret"));
    }
  }
  // Other writers store UTF-8 names as they are given.
  const bool zip =
      format != Format::kSevenZip && format != Format::kTarGz && format != Format::kTar;
  // For 7z and tar, a string that mentions hdrcharset is dropped whole, with whatever other
  // options it holds.
  if (options && (zip || !std::strstr(options, "hdrcharset")))
    Check(a, archive_write_set_options(a, options));
  // Without this, libarchive pads the last block to its full block size and zeros would follow the
  // archive's end.
  Check(a, archive_write_set_bytes_in_last_block(a, 1));
  Check(a, archive_write_open(a, &out, nullptr, Append, nullptr));
  archive_entry* e = archive_entry_new();
  add(a, e);
  archive_entry_free(e);
  // Closing writes what is still pending, such as a ZIP's central directory, through `Append`, so
  // `out` is complete only after it.
  Check(a, archive_write_close(a));
  archive_write_free(a);
  return out;
}

void Header(struct archive* a, archive_entry* e, const std::string& path, std::uint64_t size,
            bool utf8 = false, const std::string& hardlink = {}) {
  // One entry object serves all members; without the clear, a hard link set for one would carry
  // over to the next.
  archive_entry_clear(e);
  const bool dir = !path.empty() && path.back() == '/';
  if (utf8)
    archive_entry_set_pathname_utf8(e, path.c_str());
  else
    archive_entry_set_pathname(e, path.c_str());
  if (!hardlink.empty()) {
    archive_entry_set_hardlink(e, hardlink.c_str());
    // A link has no body of its own; `Make` likewise skips the data of such a member.
    size = 0;
  }
  archive_entry_set_filetype(e, dir ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(e, dir ? 0755 : 0644);
  archive_entry_set_size(e, dir ? 0 : static_cast<la_int64_t>(size));
  archive_entry_set_mtime(e, 770428800, 0);  // 1994-06-01
  Check(a, archive_write_header(a, e));
}

// Appends the low `bytes` bytes of `v`, lowest first: 0x1CC10000 in 4 bytes gives 00 00 C1 1C.
// `bytes` must not exceed 4, the width of `v`.
void Le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Bitwise CRC-16 with the reflected polynomial 0xA001, starting from 0, as LHA headers carry it.
std::uint16_t Crc16(const std::string& s) {
  std::uint16_t crc = 0;
  for (unsigned char c : s) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// Level-0 headers, method "-lh0-" (stored), '\' between folders.
std::string Lha(const std::vector<File>& files) {
  std::string out;
  for (const File& f : files) {
    if (!f.path.empty() && f.path.back() == '/') continue;  // folders are implied
    std::string name = f.path;
    for (char& c : name)
      if (c == '/') c = '\\';
    std::string h = "-lh0-";
    // Packed size, then original size; they are equal because the data is stored.
    Le(h, static_cast<std::uint32_t>(f.data.size()), 4);
    Le(h, static_cast<std::uint32_t>(f.data.size()), 4);
    // The date is the high word: (1994 - 1980) << 9, plus 6 << 5, plus 1, is 0x1CC1. The low word
    // is midnight.
    Le(h, 0x1CC10000, 4);  // DOS time and date, 1994-06-01
    h += '\x20';           // attribute: archive
    // Appended as a char, since a string literal holding only NUL would add nothing.
    h += '\x00';           // header level
    h += static_cast<char>(name.size());
    h += name;
    Le(h, Crc16(f.data), 2);
    // The sum covers the method through the CRC, but not the two bytes put in front. `h` is 22
    // bytes plus the name, so "README.TXT" gives 32; the size byte limits names to 233 bytes.
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    out += static_cast<char>(h.size());
    out += static_cast<char>(sum & 0xFF);
    out += h;
    out += f.data;
  }
  // A header size of zero ends the archive.
  out += '\0';
  return out;
}

}  // namespace

std::string Make(Format format, const std::vector<File>& files, const char* options) {
  if (format == Format::kLha) return Lha(files);
  const bool utf8 = options && std::strstr(options, "hdrcharset=UTF-8");
  // The writers convert names through the locale as well (7z to UTF-16).
  static const locale_t utf8_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // uselocale affects the calling thread only and returns the previous locale, which `Restore`
  // puts back even when `Write` throws. A null `old` means that nothing was switched.
  const locale_t old = utf8 && utf8_locale ? uselocale(utf8_locale) : static_cast<locale_t>(0);
  struct Restore {
    locale_t old;
    ~Restore() {
      if (old) uselocale(old);
    }
  } restore{old};
  return Write(format, options, [&](struct archive* a, archive_entry* e) {
    for (const File& f : files) {
      Header(a, e, f.path, f.data.size(), utf8, f.hardlink);
      if (!f.data.empty() && f.hardlink.empty())
        archive_write_data(a, f.data.data(), f.data.size());
    }
  });
}

namespace {

// One bzip2 stream of `head` followed by `zeros` zero bytes.
std::string Bzip2(const std::string& head, std::uint64_t zeros) {
  std::string out;
  struct archive* a = archive_write_new();
  // The raw format writes only the body, so the entry's name never reaches the output and the
  // result is a bare bzip2 stream.
  Check(a, archive_write_set_format_raw(a));
  Check(a, archive_write_add_filter_bzip2(a));
  Check(a, archive_write_set_bytes_in_last_block(a, 1));
  Check(a, archive_write_open(a, &out, nullptr, Append, nullptr));
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, "raw");
  archive_entry_set_filetype(e, AE_IFREG);
  Check(a, archive_write_header(a, e));
  archive_entry_free(e);
  if (!head.empty()) archive_write_data(a, head.data(), head.size());
  const std::string block(1 << 20, '\0');
  // Zeros go out in blocks of at most 1 MiB, so memory for the input stays constant: 2.5 MiB takes
  // two full blocks and a half one.
  for (std::uint64_t left = zeros; left > 0;) {
    const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    archive_write_data(a, block.data(), n);
    left -= n;
  }
  Check(a, archive_write_close(a));
  archive_write_free(a);
  return out;
}

std::uint32_t Crc32OfZeros(std::uint64_t size) {
  const std::string block(1 << 20, '\0');
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint64_t left = size; left > 0;) {
    const auto n = static_cast<uInt>(left < block.size() ? left : block.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), n);
    left -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

// A 512-byte ustar header; the size in base 256, which holds any size.
std::string TarHeader(const std::string& name, std::uint64_t size) {
  std::string h(512, '\0');
  // The name field is 100 bytes and the copy is not bounded, so a longer name would run into the
  // mode field.
  std::memcpy(&h[0], name.data(), name.size());
  std::memcpy(&h[100], "0000644", 7);
  std::memcpy(&h[108], "0000000", 7);
  std::memcpy(&h[116], "0000000", 7);
  // The high bit marks a base 256 size, stored highest byte first and ending at offset 135: 1000
  // (0x3E8) puts E8 there and 03 at 134.
  h[124] = static_cast<char>(0x80);
  for (int i = 0; i < 8; ++i) h[135 - i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  std::memcpy(&h[136], "05573624000", 11);  // 1994-06-01
  h[156] = '0';
  // The escape \000 takes three digits, so this is "ustar", a NUL and the version "00".
  std::memcpy(&h[257], "ustar\00000", 8);
  // The checksum counts its own field as spaces, so every other field must be filled in before
  // this.
  std::memset(&h[148], ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  // Six digits and a NUL leave the eighth byte a space, the usual form of this field.
  std::snprintf(&h[148], 8, "%06o", sum);
  return h;
}

}  // namespace

// The data is compressed once and copied behind each local header. No ZIP64 records are written,
// so `count` must fit 16 bits, and sizes and offsets 32 bits.
std::string Bzip2ZipBomb(int count, std::uint64_t size, const std::string& ending) {
  const std::string data = Bzip2({}, size);
  const std::uint32_t crc = Crc32OfZeros(size);
  std::string out, central;
  // Local and central records share the fields from the needed version to the extra length; the
  // central one adds its own around them.
  auto header = [&](std::string& to, bool local, const std::string& name, std::uint32_t at) {
    to += local ? "PK\3\4" : "PK\1\2";
    if (!local) Le(to, 46, 2);  // made by
    Le(to, 46, 2);              // needed: bzip2
    Le(to, 0, 2);               // flags
    Le(to, 12, 2);              // method: bzip2
    Le(to, 0x1CC10000, 4);      // DOS time and date
    Le(to, crc, 4);
    Le(to, static_cast<std::uint32_t>(data.size()), 4);
    Le(to, static_cast<std::uint32_t>(size), 4);
    Le(to, static_cast<std::uint32_t>(name.size()), 2);
    Le(to, 0, 2);  // extra
    if (!local) {
      Le(to, 0, 2);  // comment
      Le(to, 0, 2);  // disk
      Le(to, 0, 2);  // internal attributes
      Le(to, 0, 4);  // external attributes
      Le(to, at, 4);
    }
    to += name;
  };
  for (int i = 0; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "Z%04d", i);
    const std::string name = number + ending;
    // Taken before the local header is appended, because the central record must point at that
    // header's start.
    const auto at = static_cast<std::uint32_t>(out.size());
    header(out, true, name, at);
    out += data;
    header(central, false, name, at);
  }
  const auto central_at = static_cast<std::uint32_t>(out.size());
  out += central;
  out += "PK\5\6";
  // Two 16-bit disk numbers, both zero.
  Le(out, 0, 4);
  Le(out, static_cast<std::uint32_t>(count), 2);
  Le(out, static_cast<std::uint32_t>(count), 2);
  Le(out, static_cast<std::uint32_t>(central.size()), 4);
  Le(out, central_at, 4);
  Le(out, 0, 2);
  return out;
}

std::string TarBz2Bomb(const std::string& small, std::uint64_t declared, std::uint64_t zeros) {
  constexpr std::uint64_t kStream = 64ull << 20;
  std::string head = TarHeader("small.ans", small.size()) + small;
  // Pads to the next 512-byte boundary: a 10-byte `small` makes 522 bytes, which grow to 1024,
  // while an exact multiple stays as it is.
  head.resize((head.size() + 511) / 512 * 512, '\0');
  head += TarHeader("huge.bin", declared);
  const std::uint64_t first = zeros < kStream ? zeros : kStream;
  std::string out = Bzip2(head, first);
  const std::string stream = Bzip2({}, kStream);
  // Each pass adds a whole 64 MiB stream: 192 MiB of zeros is the first stream plus two copies.
  // Decoders join concatenated bzip2 streams into one output.
  for (std::uint64_t done = first; done + kStream <= zeros; done += kStream) out += stream;
  std::string tail = TarHeader("after.ans", 3) + "abc";
  // Header and body are 515 bytes, padded to 1024; the two zero blocks added next end the tar.
  tail.resize(tail.size() / 512 * 512 + 512, '\0');
  tail += std::string(1024, '\0');
  return out + Bzip2(tail, 0);
}

std::string Zeros(const std::string& name, std::uint64_t size) {
  return Write(Format::kZip, "zip:compression-level=1", [&](struct archive* a, archive_entry* e) {
    Header(a, e, name, size);
    const std::string zeros(1 << 20, '\0');
    // Writes exactly the `size` bytes that the header announced.
    for (std::uint64_t left = size; left > 0;) {
      std::size_t n = left < zeros.size() ? static_cast<std::size_t>(left) : zeros.size();
      archive_write_data(a, zeros.data(), n);
      left -= n;
    }
  });
}

// "art/" becomes a folder entry in the formats libarchive writes, but LHA skips it and holds four
// members instead of five.
std::vector<File> Sample() {
  return {
      {"README.TXT", "Welcome to the pack.\r\n"},
      {"art/", ""},
      {"art/Blue Moon.ans", "\x1b[1;34mBlue moon\x1b[0m\r\n\x1aSAUCE"},
      {"art/logo.asc", "+--+\r\n|qb|\r\n+--+\r\n"},
      {"longname-file.ans", "\x1b[31mred\x1b[0m\r\n"},
  };
}

}  // namespace pc::archive::test_support
