// Archives made in memory for tests, fuzz seeds and benchmarks, with
// libarchive's writer (LHA, which it cannot write, is put together here:
// stored members only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc::archive::test_support {

struct File {
  std::string path;  // as stored; a path ending in '/' is a folder entry
  std::string data;
  std::string hardlink = {};  // tar: a hard link to this earlier member
};

enum class Format { kZip, kZipStored, kZipEncrypted, kSevenZip, kTarGz, kTar, kLha };

// `options` as libarchive's writer takes them, e.g. "zip:compression-level=1";
// with "hdrcharset=UTF-8" the paths are stored as UTF-8 names.
std::string Make(Format format, const std::vector<File>& files, const char* options = nullptr);

// A ZIP holding one deflated member `name` of `size` zero bytes.
std::string Zeros(const std::string& name, std::uint64_t size);

// A ZIP of `count` bzip2 members "Z0000.ANS"... (or another `ending`) of
// `size` zero bytes each, all sharing one compressed stream (a bomb: a few
// hundred bytes a member).
std::string Bzip2ZipBomb(int count, std::uint64_t size, const std::string& ending = ".ANS");

// A tar.bz2 whose first member "small.ans" holds `small`, then one
// "huge.bin" whose header declares `declared` bytes, followed by `zeros`
// real zero bytes (concatenated bzip2 streams of 64 MiB each), then
// "after.ans".
std::string TarBz2Bomb(const std::string& small, std::uint64_t declared, std::uint64_t zeros);

// A small set of members: a file at the root, a long lower-case name, a
// folder with a file, to seed fuzzing and check listings.
std::vector<File> Sample();

}  // namespace pc::archive::test_support
