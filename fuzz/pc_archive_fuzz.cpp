// The archive reader over arbitrary bytes. The first byte picks a start:
// one of the archives made here with libarchive's writer (every format, a
// nested one, an encrypted one), changed by the rest of the input as
// (offset, byte) patches and a cut; or, past those, the rest of the input
// itself. Every folder is listed and every member read: names must be clean
// components and members within the cap.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/dos/archive.h"
#include "pc/dos/archive_test_support.h"

namespace {

namespace archive = pc::archive;
using archive::test_support::Format;

std::vector<std::string> Seeds() {
  const auto sample = archive::test_support::Sample();
  std::vector<std::string> seeds;
  for (Format f : {Format::kZip, Format::kZipStored, Format::kZipEncrypted, Format::kSevenZip,
                   Format::kTarGz, Format::kLha})
    seeds.push_back(archive::test_support::Make(f, sample));
  seeds.push_back(archive::test_support::Make(
      Format::kZip, {{"inner.zip", seeds[0]}, {"deep/inner.7z", seeds[3]}, {"../x", "x"}}));
  return seeds;
}

void Walk(const std::shared_ptr<archive::Archive>& a, std::vector<std::string>& path, int& budget) {
  std::vector<archive::Item> items;
  if (archive::List(a, path, items) != archive::Status::kOk) std::abort();
  for (const archive::Item& item : items) {
    if (--budget < 0) return;
    const std::string& n = item.name;
    if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos)
      std::abort();
    path.push_back(n);
    if (item.folder) {
      Walk(a, path, budget);
    } else {
      // A cheap read, as a listing makes, gives what a whole read gives.
      archive::Bytes cheap, b;
      const archive::Status c = archive::ReadCheap(a, path, cheap);
      if (c == archive::Status::kOk && cheap->size() > archive::kCheapCap) std::abort();
      archive::Status s = archive::Read(a, path, b);
      if (s == archive::Status::kOk && b->size() > archive::kMemberCap) std::abort();
      if (s == archive::Status::kNotFound || c == archive::Status::kNotFound) std::abort();
      if (c == archive::Status::kOk && (s != archive::Status::kOk || *b != *cheap)) std::abort();
      // So do its first bytes.
      archive::Bytes head;
      if (archive::ReadHead(a, path, head) == archive::Status::kOk && s == archive::Status::kOk &&
          (head->size() > b->size() || !std::equal(head->begin(), head->end(), b->begin())))
        std::abort();
    }
    path.pop_back();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> seeds = Seeds();
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] < seeds.size()) {
    bytes = seeds[data[0]];
    std::size_t i = 1;
    if (i < size && data[i] != 0) bytes.resize(bytes.size() * data[i] / 256);  // a cut
    for (++i; i + 2 < size && !bytes.empty(); i += 3)
      bytes[(data[i] | data[i + 1] << 8) % bytes.size()] = static_cast<char>(data[i + 2]);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  }
  auto a = archive::OpenMemory(
      std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
  std::vector<std::string> path;
  int budget = 500;
  Walk(a, path, budget);
  archive::Reset();
  return 0;
}
