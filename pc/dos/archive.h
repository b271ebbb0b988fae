// Archives read as folders: the members of ZIP, LHA, RAR, 7z and tar files
// (plain or compressed with gzip, bzip2, xz or compress), through libarchive.
// Read only and held in memory; nothing is ever extracted to disk.
//
// Member names are cleaned before anyone sees them: '\' counts as a folder
// separator, a leading drive ("C:") is dropped, and empty, "." and ".."
// components are dropped, so no name reaches outside its archive (and none
// collides with the "." and ".." of a DOS folder). An archive inside an
// archive is a folder too, down to kNestLimit levels.
//
// Bounds: a member is read whole into memory when it is opened, at most
// kMemberCap bytes (a longer one, an encrypted one or a damaged one cannot be
// read); all member bytes held at once, cached or in use, stay under
// kCacheCap, and those nobody uses any more are kept only up to kKeepCap;
// an archive lists at most kMemberLimit members (the rest are counted by
// their headers, see List). A damaged archive lists the members whose
// headers can be read; one that cannot be read at all is an empty folder.
//
// Names that are not ASCII are read as UTF-8 whatever the host's locale
// (as stored in UTF-8, or converted from the archive's own charset by
// libarchive); a hard link inside a tar is the member it links to.
//
// Descriptions (ReadCheap) are read only where that is cheap: members of at
// most kCheapCap bytes whose decoder needs little memory (stored, deflate,
// bzip2, the LHA methods, tar in any filter) and that are reached and
// unpacked within kCheapCap bytes and kCheapTime. Other members (RAR, RAR5,
// 7z, ZIP's LZMA, XZ and PPMd) are read only when a program reads them from
// their start; what those decoders allocate then is libarchive's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc::archive {

inline constexpr std::uint32_t kMemberCap = 64u << 20;
inline constexpr std::size_t kCacheCap = 256u << 20;
inline constexpr std::size_t kKeepCap = 64u << 20;
inline constexpr std::size_t kMemberLimit = 100000;
inline constexpr int kNestLimit = 4;
// Compressed streams that must be unpacked to reach the next header (tar.gz,
// solid 7z) are unpacked at most this far while listing; members after that
// point are not listed.
inline constexpr std::uint64_t kScanCap = 2ull << 30;
// How long listing an archive may unpack data to reach its next header (a
// header that declares 64 GiB is skipped only this long).
inline constexpr int kScanTimeMs = 2000;
inline constexpr std::uint32_t kCheapCap = 1u << 20;
inline constexpr int kCheapTimeMs = 250;
inline constexpr std::uint32_t kHeadBytes = 4096;
// What starting a bzip2 member costs, in bytes of unpacking work (see
// ReadCheap's `work`): its first byte needs a whole block of up to 900 KB,
// and bzip2 unpacks about ten times slower than deflate.
inline constexpr std::uint64_t kBzip2StartWork = 8u << 20;

enum class Status {
  kOk,
  kNotFound,    // no such member or folder
  kUnreadable,  // encrypted, damaged, over a cap, or no memory left under kCacheCap
  kCostly,      // ReadCheap only: readable, but not cheaply
};

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One entry of an archive folder.
struct Item {
  std::string name;        // one cleaned path component
  bool folder = false;     // a folder or an archive inside the archive
  std::uint64_t size = 0;  // of a file, as its header says (0 when unknown)
};

// True for host file names of the archive kinds shown as folders (by
// extension, any case: .zip .lzh .lha .rar .7z .tar .tgz .tar.gz ...).
bool IsArchiveName(std::string_view name);

// Splits a member's stored path into cleaned components (see above); empty
// when nothing is left.
std::vector<std::string> CleanPath(std::string_view stored);

// The folder `inner` (cleaned components; archives inside count as folders)
// of the archive file at host path `file`, in byte order of the names.
// `unlisted`, when given, is the number of members past kMemberLimit that
// belong in this folder (or, at the root, in folders not listed at all).
Status List(const std::string& file, const std::vector<std::string>& inner, std::vector<Item>& out,
            std::uint64_t* unlisted = nullptr);
// The whole content of the member `inner` of the archive file `file`.
Status Read(const std::string& file, const std::vector<std::string>& inner, Bytes& out);
// The same when it is cheap (see above); kCostly when it is not. `work`,
// when given, is what the read unpacked, in bytes (the data and whatever
// was unpacked to reach it; kBzip2StartWork more for a bzip2 member): a
// measure that depends on the archive's bytes only, not on the machine.
Status ReadCheap(const std::string& file, const std::vector<std::string>& inner, Bytes& out,
                 std::uint64_t* work = nullptr);
// The first kHeadBytes of a member (all of a shorter one) of a cheap
// decoder, whatever its size, within kCheapTimeMs; kCostly otherwise.
Status ReadHead(const std::string& file, const std::vector<std::string>& inner, Bytes& out,
                std::uint64_t* work = nullptr);

// Forgets every archive and cached member (the bytes of open members stay
// alive with their holders).
void Reset();

// An archive in memory, for tests and fuzzing: the same reader as above.
class Archive;
std::shared_ptr<Archive> OpenMemory(Bytes data);
Status List(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
            std::vector<Item>& out, std::uint64_t* unlisted = nullptr);
Status Read(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner, Bytes& out);
Status ReadCheap(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
                 Bytes& out, std::uint64_t* work = nullptr);
Status ReadHead(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
                Bytes& out, std::uint64_t* work = nullptr);

}  // namespace pc::archive
