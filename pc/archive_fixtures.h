// Archives made in memory for tests, fuzz seeds and benchmarks, with
// libarchive's writer (LHA, which it cannot write, is put together here:
// stored members only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc::archive::fixtures {

struct File {
  std::string path;  // as stored; a path ending in '/' is a folder entry
  std::string data;
};

enum class Format { kZip, kZipStored, kZipEncrypted, kSevenZip, kTarGz, kLha };

// `options` as libarchive's writer takes them, e.g. "zip:compression-level=1".
std::string Make(Format format, const std::vector<File>& files, const char* options = nullptr);

// A ZIP holding one deflated member `name` of `size` zero bytes.
std::string Zeros(const std::string& name, std::uint64_t size);

// A small set of members: a file at the root, a long lower-case name, a
// folder with a file, to seed fuzzing and check listings.
std::vector<File> Sample();

}  // namespace pc::archive::fixtures
