#include "pc/archive_fixtures.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace pc::archive::fixtures {
namespace {

la_ssize_t Append(struct archive*, void* out, const void* data, std::size_t n) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), n);
  return static_cast<la_ssize_t>(n);
}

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
  } else if (format == Format::kTarGz) {
    Check(a, archive_write_set_format_pax_restricted(a));
    Check(a, archive_write_add_filter_gzip(a));
  } else {
    Check(a, archive_write_set_format_zip(a));
    if (format == Format::kZipStored)
      Check(a, archive_write_set_options(a, "zip:compression=store"));
    if (format == Format::kZipEncrypted) {
      Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"));
      Check(a, archive_write_set_passphrase(a, "secret"));
    }
  }
  if (options) Check(a, archive_write_set_options(a, options));
  Check(a, archive_write_set_bytes_in_last_block(a, 1));
  Check(a, archive_write_open(a, &out, nullptr, Append, nullptr));
  archive_entry* e = archive_entry_new();
  add(a, e);
  archive_entry_free(e);
  Check(a, archive_write_close(a));
  archive_write_free(a);
  return out;
}

void Header(struct archive* a, archive_entry* e, const std::string& path, std::uint64_t size) {
  archive_entry_clear(e);
  const bool dir = !path.empty() && path.back() == '/';
  archive_entry_set_pathname(e, path.c_str());
  archive_entry_set_filetype(e, dir ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(e, dir ? 0755 : 0644);
  archive_entry_set_size(e, dir ? 0 : static_cast<la_int64_t>(size));
  archive_entry_set_mtime(e, 770428800, 0);  // 1994-06-01
  Check(a, archive_write_header(a, e));
}

void Le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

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
    Le(h, static_cast<std::uint32_t>(f.data.size()), 4);
    Le(h, static_cast<std::uint32_t>(f.data.size()), 4);
    Le(h, 0x1CC10000, 4);  // DOS time and date, 1994-06-01
    h += '\x20';           // attribute: archive
    h += '\x00';           // header level
    h += static_cast<char>(name.size());
    h += name;
    Le(h, Crc16(f.data), 2);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    out += static_cast<char>(h.size());
    out += static_cast<char>(sum & 0xFF);
    out += h;
    out += f.data;
  }
  out += '\0';
  return out;
}

}  // namespace

std::string Make(Format format, const std::vector<File>& files, const char* options) {
  if (format == Format::kLha) return Lha(files);
  return Write(format, options, [&](struct archive* a, archive_entry* e) {
    for (const File& f : files) {
      Header(a, e, f.path, f.data.size());
      if (!f.data.empty()) archive_write_data(a, f.data.data(), f.data.size());
    }
  });
}

std::string Zeros(const std::string& name, std::uint64_t size) {
  return Write(Format::kZip, "zip:compression-level=1", [&](struct archive* a, archive_entry* e) {
    Header(a, e, name, size);
    const std::string zeros(1 << 20, '\0');
    for (std::uint64_t left = size; left > 0;) {
      std::size_t n = left < zeros.size() ? static_cast<std::size_t>(left) : zeros.size();
      archive_write_data(a, zeros.data(), n);
      left -= n;
    }
  });
}

std::vector<File> Sample() {
  return {
      {"README.TXT", "Welcome to the pack.\r\n"},
      {"art/", ""},
      {"art/Blue Moon.ans", "\x1b[1;34mBlue moon\x1b[0m\r\n\x1aSAUCE"},
      {"art/logo.asc", "+--+\r\n|qb|\r\n+--+\r\n"},
      {"longname-file.ans", "\x1b[31mred\x1b[0m\r\n"},
  };
}

}  // namespace pc::archive::fixtures
