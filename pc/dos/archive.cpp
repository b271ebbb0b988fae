// Archives as folders over libarchive.
//
// libarchive reads members in order, so an archive keeps one reader open
// and moves it forward from member to member; a member behind it costs a new
// reader. Passing members on the way are kept in the cache when they are
// small and the cache has room without forgetting anything, so a program
// that opens every member of a folder (for its description, say) unpacks
// the archive about once.
//
// Only the formats and filters named in archive.h are switched on: no
// filter that would run an external program, no format (mtree) that reads
// other host files.
#include "pc/dos/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "pc/utf8.h"

namespace pc::archive {
namespace {

constexpr std::size_t kOpenArchives = 8;          // archives kept with their readers
constexpr std::uint32_t kPrefetchCap = 1u << 20;  // largest member kept in passing
constexpr std::size_t kNameLimit = 255;           // bytes of one cleaned component
constexpr std::size_t kDepthLimit = 64;           // components of one member path
constexpr int kFailedHeaderRun = 64;              // unreadable headers in a row end a scan
constexpr std::size_t kChunk = 64 * 1024;
// libarchive asks for input this much at a time, so that a deadline is seen
// often even inside one long skip (16 KiB of a bzip2 bomb is ~0.3 s of work).
constexpr std::size_t kSourceChunk = 16 * 1024;
// Cheap reads of one archive give up for good once they took this long.
constexpr int kCheapTotalMs = 4 * kCheapTimeMs;

using Clock = std::chrono::steady_clock;

// libarchive converts names through the thread's locale; in the C locale a
// name that is not ASCII (a UTF-8 ZIP name, a RAR Unicode name) comes back
// as nothing and the member would vanish.
class Utf8Names {
 public:
  Utf8Names() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8) old_ = uselocale(utf8);
  }
  ~Utf8Names() {
    if (old_) uselocale(old_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t old_ = static_cast<locale_t>(0);
};

// Member bytes, least recently used first out, under kCacheCap. An entry
// somebody still holds (an open file, an archive read from memory) is never
// forgotten, so every member byte in memory is counted here; the others are
// kept up to kKeepCap.
class ByteCache {
 public:
  Bytes Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
  }
  bool HasRoom(std::size_t n, std::size_t cap = kCacheCap) const { return bytes_ + n <= cap; }
  // Forgets members nobody holds until `n` more bytes fit under `cap`.
  bool MakeRoom(std::size_t n, std::size_t cap = kCacheCap) {
    for (auto it = lru_.end(); !HasRoom(n, cap) && it != lru_.begin();) {
      --it;
      if (it->second.use_count() > 1) continue;
      bytes_ -= it->second->size();
      index_.erase(it->first);
      it = lru_.erase(it);
    }
    return HasRoom(n, cap);
  }
  void Put(const std::string& key, Bytes data) {
    if (index_.count(key)) return;
    bytes_ += data->size();
    lru_.emplace_front(key, std::move(data));
    index_.emplace(key, lru_.begin());
    MakeRoom(0, kKeepCap);  // never the one just put: its taker holds it
  }
  void Clear() {
    lru_.clear();
    index_.clear();
    bytes_ = 0;
  }

 private:
  std::list<std::pair<std::string, Bytes>> lru_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Bytes>>::iterator> index_;
  std::size_t bytes_ = 0;
};

ByteCache& Cache() {
  static ByteCache cache;
  return cache;
}

// Where libarchive reads from: a host file or bytes in memory.
struct Source {
  int fd = -1;
  Bytes mem;
  std::int64_t size = 0, pos = 0;
  std::vector<std::uint8_t> buf;
  // Reading fails past this point in time, when set: the reader that asked
  // is given up.
  Clock::time_point deadline = Clock::time_point::max();
  bool timed_out = false;
};

la_ssize_t ReadSource(struct archive* a, void* data, const void** out) {
  Source& s = *static_cast<Source*>(data);
  if (s.deadline != Clock::time_point::max() && Clock::now() > s.deadline) {
    s.timed_out = true;
    archive_set_error(a, ETIMEDOUT, "took too long");
    return -1;
  }
  if (s.mem) {
    *out = s.mem->data() + s.pos;
    la_ssize_t n = static_cast<la_ssize_t>(std::min<std::int64_t>(s.size - s.pos, kSourceChunk));
    s.pos += n;
    return n;
  }
  s.buf.resize(kSourceChunk);
  for (;;) {
    ssize_t n = pread(s.fd, s.buf.data(), s.buf.size(), s.pos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      archive_set_error(a, errno, "read error");
      return -1;
    }
    *out = s.buf.data();
    s.pos += n;
    return n;
  }
}

la_int64_t SeekSource(struct archive*, void* data, la_int64_t offset, int whence) {
  Source& s = *static_cast<Source*>(data);
  std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s.pos : s.size;
  if (offset < -base || offset > s.size - base) return ARCHIVE_FATAL;
  s.pos = base + offset;
  return s.pos;
}

la_int64_t SkipSource(struct archive*, void* data, la_int64_t request) {
  Source& s = *static_cast<Source*>(data);
  la_int64_t n = std::clamp<la_int64_t>(request, 0, s.size - s.pos);
  s.pos += n;
  return n;
}

struct archive* NewReader(Source& s) {
  struct archive* a = archive_read_new();
  if (!a) return nullptr;
  archive_read_support_format_zip(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_tar(a);
  // A filter whose library is missing would fall back to an external program.
  if (archive_zlib_version()) archive_read_support_filter_gzip(a);
  if (archive_bzlib_version()) archive_read_support_filter_bzip2(a);
  if (archive_liblzma_version()) {
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
  }
  archive_read_support_filter_compress(a);
  s.pos = 0;
  archive_read_set_read_callback(a, ReadSource);
  archive_read_set_seek_callback(a, SeekSource);
  archive_read_set_skip_callback(a, SkipSource);
  archive_read_set_callback_data(a, &s);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

enum class Step { kEntry, kFailed, kEnd };

// The next header. kFailed: this member cannot be used, the next may be.
Step NextHeader(struct archive* a, archive_entry*& e) {
  for (int tries = 0; tries < 8; ++tries) {
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return Step::kEntry;
    if (r == ARCHIVE_FAILED) return Step::kFailed;
    if (r != ARCHIVE_RETRY) return Step::kEnd;
  }
  return Step::kEnd;
}

// UTF-8 of a wide name, for a name no locale could convert.
std::string Utf8Of(const wchar_t* w) {
  std::string out;
  for (; *w; ++w) {
    auto c = static_cast<std::uint32_t>(*w);
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = '_';
    AppendUtf8(out, static_cast<char32_t>(c));
  }
  return out;
}

// The stored name in UTF-8 where it can be had; empty when there is none.
std::string PathOf(archive_entry* e) {
  if (const char* p = archive_entry_pathname_utf8(e)) return p;
  if (const char* p = archive_entry_pathname(e)) return p;
  if (const wchar_t* w = archive_entry_pathname_w(e)) return Utf8Of(w);
  return {};
}

// Whether the member at the reader's position unpacks with little memory
// and time per byte. A tar's filter has unpacked everything before it
// already, while it was listed.
bool CheapDecoder(struct archive* a) {
  switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_TAR:
    case ARCHIVE_FORMAT_LHA:
      return true;
    case ARCHIVE_FORMAT_ZIP: {
      const char* name = archive_format_name(a);
      return name && (std::strstr(name, "(uncompressed)") || std::strstr(name, "(deflation)") ||
                      std::strstr(name, "(bzip"));  // "(bzip)" in libarchive 3.6
    }
    default:
      return false;
  }
}

struct Node {
  std::string name;
  bool dir = false;
  bool encrypted = false;
  bool cheap = false;  // see CheapDecoder
  int member = -1;     // header number of a file
  std::uint64_t size = 0;
  std::uint64_t unlisted = 0;                     // of a folder: members past kMemberLimit
  std::map<std::string, std::uint32_t> children;  // byte order of the names
};

}  // namespace

class Archive {
 public:
  Archive(std::string id, Source source, int depth)
      : id_(std::move(id)), source_(std::move(source)), depth_(depth) {
    nodes_.emplace_back().dir = true;
    Scan();
  }
  ~Archive() {
    Drop();
    if (source_.fd >= 0) close(source_.fd);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::string& id() const { return id_; }
  int depth() const { return depth_; }
  const Node& root() const { return nodes_[0]; }
  const Node* Child(const Node& folder, const std::string& name) const {
    auto it = folder.children.find(name);
    return it == folder.children.end() ? nullptr : &nodes_[it->second];
  }
  // An archive inside this one, shown as a folder.
  bool IsNested(const Node& n) const {
    return !n.dir && depth_ < kNestLimit && IsArchiveName(n.name);
  }
  void ListInto(const Node& folder, std::vector<Item>& out, std::uint64_t* unlisted) const {
    out.clear();
    if (unlisted) *unlisted = folder.unlisted;
    for (const auto& [name, index] : folder.children) {
      const Node& n = nodes_[index];
      out.push_back({name, n.dir || IsNested(n), n.dir ? 0 : n.size});
    }
  }
  // `cheap`: only when that is cheap (kCostly otherwise).
  // `head`: only the first `head` bytes, when that is cheap.
  Status ReadMember(const Node& n, Bytes& out, bool cheap = false, std::size_t head = 0);
  // What this archive's readers have unpacked so far, in bytes of work:
  // what the stream's filters gave out, the members' data read, and
  // kBzip2StartWork for each bzip2 member started.
  std::uint64_t Work() const {
    return work_ + (live_ ? static_cast<std::uint64_t>(archive_filter_bytes(live_, 0)) : 0);
  }

 private:
  void Scan();
  void Add(archive_entry* e, int member, bool cheap);
  void Count(archive_entry* e);
  bool SkipData(struct archive* a);
  // The node of a cleaned path, or null.
  const Node* Find(const std::vector<std::string>& parts) const;
  Status Passing(const Node& n, Bytes& out, bool cheap, std::size_t head = 0);
  std::uint32_t Folder(std::uint32_t parent, const std::string& name);
  void Drop() {
    work_ = Work();
    if (live_) archive_read_free(live_);
    live_ = nullptr;
  }
  enum class Got { kData, kBad, kNoRoom, kCostly };
  Got ReadData(archive_entry* e, Bytes& out, std::uint32_t cap, std::size_t head = 0);
  std::string Key(int member) const { return id_ + '\0' + std::to_string(member); }

  std::string id_;
  Source source_;
  int depth_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> node_of_member_;  // header number -> node, -1 when not a file
  std::unordered_set<int> unreadable_;        // members that failed once fail again at once
  std::unordered_set<int> not_in_passing_;    // members not to keep when passed
  struct archive* live_ = nullptr;            // reader positioned before header next_
  int next_ = 0;
  Clock::duration cheap_spent_{};  // on cheap reads so far
  std::uint64_t work_ = 0;         // of readers no longer live (see Work)
};

// Reads every header. Past kMemberLimit members are only counted; a skip
// over a member's data (which unpacks it in a compressed stream) may take
// kScanTimeMs, then the listing ends with what it has.
void Archive::Scan() {
  source_.deadline = Clock::now() + std::chrono::milliseconds(kScanTimeMs);
  struct archive* a = NewReader(source_);
  int failed_run = 0;
  while (a && failed_run < kFailedHeaderRun) {
    source_.deadline = Clock::now() + std::chrono::milliseconds(kScanTimeMs);
    archive_entry* e = nullptr;
    Step step = NextHeader(a, e);
    if (step == Step::kEnd) break;
    failed_run = step == Step::kFailed ? failed_run + 1 : 0;
    if (node_of_member_.size() < kMemberLimit) {
      node_of_member_.push_back(-1);
      if (step == Step::kEntry)
        Add(e, static_cast<int>(node_of_member_.size() - 1), CheapDecoder(a));
    } else if (step == Step::kEntry) {
      Count(e);
    }
    if (step == Step::kEntry && !SkipData(a)) break;
    if (static_cast<std::uint64_t>(archive_filter_bytes(a, 0)) > kScanCap) break;
  }
  if (a) archive_read_free(a);
  source_.deadline = Clock::time_point::max();
}

// Passes the data of the member at the reader's position in a compressed
// tar, where that means unpacking it, a block at a time so that the
// deadline and kScanCap hold inside one member too. Elsewhere libarchive
// seeks or skips the data itself when it reads the next header. False
// when the listing ends here.
bool Archive::SkipData(struct archive* a) {
  if ((archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_TAR ||
      archive_filter_count(a) < 2)
    return true;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    if (r < ARCHIVE_WARN || Clock::now() > source_.deadline ||
        static_cast<std::uint64_t>(archive_filter_bytes(a, 0)) > kScanCap)
      return false;
  }
}

const Node* Archive::Find(const std::vector<std::string>& parts) const {
  const Node* n = &nodes_[0];
  for (const auto& p : parts)
    if (!n->dir || !(n = Child(*n, p))) return nullptr;
  return n;
}

// A member past kMemberLimit: counted in its folder when that is listed,
// else at the root.
void Archive::Count(archive_entry* e) {
  if (archive_entry_filetype(e) != AE_IFREG) return;
  std::vector<std::string> parts = CleanPath(PathOf(e));
  if (parts.empty()) return;
  parts.pop_back();
  const Node* folder = Find(parts);
  ++nodes_[folder && folder->dir ? static_cast<std::size_t>(folder - nodes_.data()) : 0].unlisted;
}

std::uint32_t Archive::Folder(std::uint32_t parent, const std::string& name) {
  auto it = nodes_[parent].children.find(name);
  if (it != nodes_[parent].children.end()) return nodes_[it->second].dir ? it->second : 0;
  auto index = static_cast<std::uint32_t>(nodes_.size());
  Node& n = nodes_.emplace_back();
  n.name = name;
  n.dir = true;
  nodes_[parent].children.emplace(name, index);
  return index;
}

// Puts a member in the tree. Only files and folders count; the first of
// several members with one name wins, and a folder wins over a file.
// A hard link is the file it links to, under its own name.
void Archive::Add(archive_entry* e, int member, bool cheap) {
  const mode_t type = archive_entry_filetype(e);
  const Node* target = nullptr;
  if (const char* link = archive_entry_hardlink(e)) {
    target = Find(CleanPath(link));
    if (!target || target->dir) return;
  } else if (type != AE_IFREG && type != AE_IFDIR) {
    return;
  }
  std::vector<std::string> parts = CleanPath(PathOf(e));
  if (parts.empty() || parts.size() > kDepthLimit) return;
  for (const auto& p : parts)
    if (p.size() > kNameLimit) return;
  std::uint32_t folder = 0;
  const std::size_t folders = type == AE_IFDIR ? parts.size() : parts.size() - 1;
  for (std::size_t i = 0; i < folders; ++i)
    if ((folder = Folder(folder, parts[i])) == 0) return;  // a file of that name came first
  if ((type == AE_IFDIR && !target) || nodes_[folder].children.count(parts.back())) return;
  auto index = static_cast<std::uint32_t>(nodes_.size());
  if (target) {
    Node copy = *target;  // before emplace_back moves the nodes
    copy.name = parts.back();
    nodes_.push_back(std::move(copy));
    nodes_[folder].children.emplace(parts.back(), index);
    return;
  }
  Node& n = nodes_.emplace_back();
  n.name = parts.back();
  n.member = member;
  n.encrypted = archive_entry_is_data_encrypted(e);
  n.cheap = cheap;
  n.size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
  nodes_[folder].children.emplace(parts.back(), index);
  node_of_member_[static_cast<std::size_t>(member)] = static_cast<std::int32_t>(index);
}

// The data of the member at the reader's position, within the caps (`cap`:
// kMemberCap, or kCheapCap for a cheap read). A member that is bad stays
// so; one that found no room, or was too costly, may be read later.
// With `head`, only the member's first `head` bytes.
Archive::Got Archive::ReadData(archive_entry* e, Bytes& out, std::uint32_t cap, std::size_t head) {
  if (archive_entry_is_data_encrypted(e)) return Got::kBad;
  const Got over = cap < kMemberCap ? Got::kCostly : Got::kBad;
  if (!head && archive_entry_size_is_set(e) && archive_entry_size(e) > cap) return over;
  auto data = std::make_shared<std::vector<std::uint8_t>>();
  const char* format = archive_format_name(live_);
  if (format && std::strstr(format, "(bzip")) work_ += kBzip2StartWork;
  std::uint8_t chunk[kChunk];
  for (;;) {
    la_ssize_t n = archive_read_data(live_, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) return source_.timed_out ? Got::kCostly : Got::kBad;
    work_ += static_cast<std::uint64_t>(n);
    const std::size_t size = data->size() + static_cast<std::size_t>(n);
    if (size > cap) return over;
    if (!Cache().MakeRoom(size)) return Got::kNoRoom;
    data->insert(data->end(), chunk, chunk + n);
    if (head && data->size() >= head) {
      data->resize(head);
      break;
    }
  }
  data->shrink_to_fit();
  out = std::move(data);
  return Got::kData;
}

Status Archive::ReadMember(const Node& n, Bytes& out, bool cheap, std::size_t head) {
  if (n.dir) return Status::kNotFound;
  if (n.encrypted || n.size > kMemberCap || unreadable_.count(n.member)) return Status::kUnreadable;
  if ((out = Cache().Find(Key(n.member)))) return Status::kOk;
  if (!cheap) return Passing(n, out, false);
  if (head) {  // as cheap as a few KiB of a cheap decoder are, however large the member
    if (!n.cheap) return Status::kCostly;
    source_.deadline = Clock::now() + std::chrono::milliseconds(kCheapTimeMs);
    const Status status = Passing(n, out, true, head);
    source_.deadline = Clock::time_point::max();
    source_.timed_out = false;
    return status;
  }
  if (!n.cheap || n.size > kCheapCap || cheap_spent_ > std::chrono::milliseconds(kCheapTotalMs))
    return Status::kCostly;
  const Clock::time_point start = Clock::now();
  source_.deadline = start + std::chrono::milliseconds(kCheapTimeMs);
  const Status status = Passing(n, out, true);
  source_.deadline = Clock::time_point::max();
  source_.timed_out = false;
  cheap_spent_ += Clock::now() - start;
  return status;
}

// Moves the reader to member `n` (starting over when it is behind) and
// reads it, keeping small members on the way in the cache.
Status Archive::Passing(const Node& n, Bytes& out, bool cheap, std::size_t head) {
  const std::uint32_t cap = cheap ? kCheapCap : kMemberCap;
  // Given up: too slow, or the reader can no longer be trusted.
  auto costly = [&] {
    Drop();
    return Status::kCostly;
  };
  for (;;) {
    if (!live_ || next_ > n.member) {
      Drop();
      next_ = 0;
      if (!(live_ = NewReader(source_))) break;
    }
    archive_entry* e = nullptr;
    Step step = NextHeader(live_, e);
    if (step == Step::kEnd) break;
    const int member = next_++;
    if (member == n.member) {
      const Got got = step == Step::kEntry ? ReadData(e, out, cap, head) : Got::kBad;
      if (got == Got::kData && head) {
        // Left inside the member: a ZIP's next header is a seek away, but
        // in a stream the rest would be unpacked to reach it.
        if ((archive_format(live_) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP) Drop();
        return Status::kOk;
      }
      if (got == Got::kData) {
        Cache().Put(Key(member), out);
        return Status::kOk;
      }
      if (got == Got::kCostly) return costly();
      Drop();  // the reader's state after a failed read is not trusted
      if (got == Got::kBad) unreadable_.insert(member);
      return Status::kUnreadable;
    }
    const std::int32_t passing =
        step == Step::kEntry && member < static_cast<int>(node_of_member_.size())
            ? node_of_member_[static_cast<std::size_t>(member)]
            : -1;
    if (passing < 0) continue;
    const Node& p = nodes_[static_cast<std::size_t>(passing)];
    if (p.encrypted || p.size > kPrefetchCap ||
        !Cache().HasRoom(static_cast<std::size_t>(p.size), kKeepCap) ||
        not_in_passing_.count(member) || Cache().Find(Key(member)))
      continue;
    Bytes passed;
    const Got got = ReadData(e, passed, kPrefetchCap);
    if (got == Got::kData) {
      Cache().Put(Key(member), std::move(passed));
    } else if (got == Got::kCostly && source_.timed_out) {
      return costly();
    } else {
      if (got == Got::kBad) unreadable_.insert(member);
      not_in_passing_.insert(member);  // so that starting over cannot loop
      Drop();
    }
  }
  if (source_.timed_out) return costly();
  unreadable_.insert(n.member);
  Drop();
  return Status::kUnreadable;
}

namespace {

constexpr const char* kArchiveEndings[] = {
    ".zip",  ".lzh", ".lha",    ".rar",     ".7z",     ".tar",   ".tgz", ".tbz",
    ".tbz2", ".txz", ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.z", ".taz",
};

// Archives kept open, most recently used first.
std::list<std::shared_ptr<Archive>>& OpenArchives() {
  static std::list<std::shared_ptr<Archive>> open;
  return open;
}

std::shared_ptr<Archive> FindOpen(const std::string& id) {
  auto& open = OpenArchives();
  for (auto it = open.begin(); it != open.end(); ++it)
    if ((*it)->id() == id) {
      open.splice(open.begin(), open, it);
      return open.front();
    }
  return nullptr;
}

std::shared_ptr<Archive> Keep(std::shared_ptr<Archive> a) {
  auto& open = OpenArchives();
  open.push_front(a);
  if (open.size() > kOpenArchives) open.pop_back();
  return a;
}

std::shared_ptr<Archive> OpenHostFile(const std::string& file, Status& status) {
  struct stat st;
  status = Status::kNotFound;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // The stamp is part of the name, so a changed file is read anew.
  std::string id = file + '\0' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
                   std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
                   std::to_string(st.st_mtim.tv_nsec) + ':' + std::to_string(st.st_ctim.tv_sec) +
                   '.' + std::to_string(st.st_ctim.tv_nsec);
  if (auto a = FindOpen(id)) return status = Status::kOk, a;
  Source source;
  source.fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  status = Status::kUnreadable;
  if (source.fd < 0) return nullptr;
  if (fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(source.fd);
    return nullptr;
  }
  source.size = st.st_size;
  status = Status::kOk;
  return Keep(std::make_shared<Archive>(std::move(id), std::move(source), 0));
}

std::shared_ptr<Archive> FromBytes(std::string id, Bytes data, int depth) {
  Source source;
  source.size = static_cast<std::int64_t>(data->size());
  source.mem = std::move(data);
  return std::make_shared<Archive>(std::move(id), std::move(source), depth);
}

// The archive inside `outer` at node `n`; unreadable ones are empty.
std::shared_ptr<Archive> Nested(const std::shared_ptr<Archive>& outer, const Node& n) {
  std::string id = outer->id() + '\0' + std::to_string(n.member);
  if (auto a = FindOpen(id)) return a;
  Bytes data;
  if (outer->ReadMember(n, data) != Status::kOk)
    data = std::make_shared<const std::vector<std::uint8_t>>();
  return Keep(FromBytes(std::move(id), std::move(data), outer->depth() + 1));
}

// Follows `inner` from the root of `at`; leaves the holder of the last node.
Status Walk(std::shared_ptr<Archive>& at, const std::vector<std::string>& inner,
            const Node*& node) {
  node = &at->root();
  for (const auto& name : inner) {
    if (at->IsNested(*node)) {
      at = Nested(at, *node);
      node = &at->root();
    }
    if (!node->dir || !(node = at->Child(*node, name))) return Status::kNotFound;
  }
  return Status::kOk;
}

}  // namespace

bool IsArchiveName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* ending : kArchiveEndings) {
    std::string_view e = ending;
    if (lower.size() > e.size() && lower.ends_with(e)) return true;
  }
  return false;
}

std::vector<std::string> CleanPath(std::string_view stored) {
  std::vector<std::string> parts;
  if (stored.size() >= 2 && stored[1] == ':' &&
      ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z')))
    stored.remove_prefix(2);
  for (std::size_t from = 0; from <= stored.size();) {
    std::size_t to = stored.find_first_of("/\\", from);
    if (to == std::string_view::npos) to = stored.size();
    std::string_view part = stored.substr(from, to - from);
    if (!part.empty() && part != "." && part != "..") parts.emplace_back(part);
    from = to + 1;
  }
  return parts;
}

Status List(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
            std::vector<Item>& out, std::uint64_t* unlisted) {
  Utf8Names names;
  std::shared_ptr<Archive> at = a;
  const Node* node = nullptr;
  if (Status s = Walk(at, inner, node); s != Status::kOk) return s;
  if (at->IsNested(*node)) {
    at = Nested(at, *node);
    node = &at->root();
  }
  if (!node->dir) return Status::kNotFound;
  at->ListInto(*node, out, unlisted);
  return Status::kOk;
}

namespace {

Status ReadIn(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner, Bytes& out,
              bool cheap, std::size_t head = 0, std::uint64_t* work = nullptr) {
  Utf8Names names;
  std::shared_ptr<Archive> at = a;
  const Node* node = nullptr;
  if (Status s = Walk(at, inner, node); s != Status::kOk) return s;
  const std::uint64_t before = at->Work();
  const Status status = at->ReadMember(*node, out, cheap, head);
  if (work) *work = at->Work() - before;
  return status;
}

Status ReadFile(const std::string& file, const std::vector<std::string>& inner, Bytes& out,
                bool cheap, std::size_t head = 0, std::uint64_t* work = nullptr) {
  Utf8Names names;
  Status status;
  auto a = OpenHostFile(file, status);
  return a ? ReadIn(a, inner, out, cheap, head, work) : status;
}

}  // namespace

Status Read(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner, Bytes& out) {
  return ReadIn(a, inner, out, false);
}

Status ReadCheap(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
                 Bytes& out, std::uint64_t* work) {
  return ReadIn(a, inner, out, true, 0, work);
}

Status List(const std::string& file, const std::vector<std::string>& inner, std::vector<Item>& out,
            std::uint64_t* unlisted) {
  Utf8Names names;
  Status status;
  auto a = OpenHostFile(file, status);
  return a ? List(a, inner, out, unlisted) : status;
}

Status Read(const std::string& file, const std::vector<std::string>& inner, Bytes& out) {
  return ReadFile(file, inner, out, false);
}

Status ReadCheap(const std::string& file, const std::vector<std::string>& inner, Bytes& out,
                 std::uint64_t* work) {
  return ReadFile(file, inner, out, true, 0, work);
}

Status ReadHead(const std::string& file, const std::vector<std::string>& inner, Bytes& out,
                std::uint64_t* work) {
  return ReadFile(file, inner, out, true, kHeadBytes, work);
}

Status ReadHead(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner,
                Bytes& out, std::uint64_t* work) {
  return ReadIn(a, inner, out, true, kHeadBytes, work);
}

std::shared_ptr<Archive> OpenMemory(Bytes data) {
  Utf8Names names;
  static std::uint64_t serial = 0;
  return FromBytes("memory:" + std::to_string(++serial), std::move(data), 0);
}

void Reset() {
  OpenArchives().clear();
  Cache().Clear();
}

}  // namespace pc::archive
