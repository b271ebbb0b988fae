// DOS file services over the host file system, read only.
//
// Choices where DOS itself leaves room or the host differs:
// - LASTDRIVE (DriveCount) is the highest existing drive letter + 1, at
//   least 3 (C:). The program's own extra drive is not counted.
// - A search that matches nothing in an existing directory reports 18 (no
//   more files), as DOS 3 and later do; a missing directory 3.
// - An empty floppy drive can be selected and has "A:\" as its current
//   directory; anything that would read its disk fails with 3.
// - A directory that cannot be listed and entered (no read or search
//   permission) cannot be made current (5); searching it gives 5.
// - Opening a directory, a device, a FIFO, a socket, a broken link or a file
//   of 4 GiB or more gives 5. Dotfiles do not exist for DOS (2).
// - A file's size is taken when it is opened, as DOS keeps it in its file
//   table; reads stop there even if the host file grows.
// - Other host entries (FIFOs, devices, ...) get their short names after
//   all files and directories, so they never change a visible name.
// - Close of a handle that is not open gives 6, as the other file calls do.
// - A listing is kept per host folder until the folder's own stamp changes;
//   a file that only grew meanwhile is listed with its old size.
// - Archive files are folders (pc/dos/archive.h) unless config().archives_as_folders
//   is off; a folder inside one is listed anew when the archive file changes.
//   A member that cannot be read (encrypted, damaged, over the size cap)
//   fails to open with 5, as an unreadable host file does; once open, its
//   reads never fail, since it is held in memory whole. Members have no
//   host path (HostPathOf gives none).
// - A member that is not cheap to unpack (archive::ReadCheap: large, or a
//   decoder that needs much memory) is unpacked only when a program reads
//   it other than at its last 128 bytes: reading there first (as a listing
//   does for a SAUCE description) gives nothing, and a member that turns
//   out unreadable then fails that read with 5. Its first 4 KiB (a GIF's or
//   MOD's description) come from a cheap decoder without unpacking the rest.
// - A member opened for a description (OpenForDescription) is never
//   unpacked whole: it gives what a cheap read or its cheap first 4 KiB
//   give, and nothing else. The descriptions read after one FindFirst share
//   a budget of kDescriptionWork bytes of unpacking (archive::ReadCheap's
//   work, which depends on the archive's bytes only, so that a headless run
//   lists the same on any machine) and, as a safety net that a listing on
//   a working machine never reaches first, kDescriptionMs of real time;
//   past either, members get no description.
// - An archive folder with members past archive::kMemberLimit ends its
//   listing with one file "~NNNNNNN" (0 bytes, that cannot be opened) for
//   each of them, so that a program counting the folder counts them all;
//   only a search matching any name finds them.
#include "pc/dos/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pc/config.h"
#include "pc/dos/archive.h"
#include "pc/dos/names.h"
#include "pc/program.h"
#include "pc/video/video_bios.h"

namespace pc::dos {
namespace {

constexpr std::size_t kMaxDosPath = 66;  // "C:\" + directories, as DOS's CDS holds
constexpr int kFirstHandle = 5;          // 0-4 are the standard devices
constexpr int kHandleCount = 20;         // the default handle table of a program
constexpr std::size_t kCachedEntryLimit = 200000;
constexpr int kDescriptionMs = 1500;  // see above

// kArchive: a host archive file, shown as a directory.
enum class Kind : std::uint8_t { kFile, kDir, kArchive, kOther };

bool IsDir(Kind k) { return k == Kind::kDir || k == Kind::kArchive; }

constexpr std::size_t kNoArchive = static_cast<std::size_t>(-1);

// A folder as the file services reach it: a host folder, or the folder
// `inner` inside the host archive file `host`.
struct Folder {
  std::string host;
  bool in_archive = false;
  std::vector<std::string> inner;
  std::string Key() const {  // no host or member name holds a NUL
    std::string key = host;
    if (in_archive) key += '\0';
    for (const auto& i : inner) key += '\0' + i;
    return key;
  }
};

struct Entry {
  std::string host;  // host name
  std::string key;   // 11-character short name
  std::string name;  // short name as shown, "LONGNA~1.ANS"
  Kind kind = Kind::kFile;
  std::uint32_t size = 0;
};

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Stamp StampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}; }

// One host directory as DOS sees it, in host byte order.
struct Listing {
  Folder folder;
  bool loaded = false;
  Stamp stamp;
  std::vector<Entry> entries;
  std::uint64_t unlisted = 0;  // archive members counted only
  std::unordered_map<std::string, std::uint32_t> by_key;
  // Read within a clock tick of the folder's last change: a change in the
  // same tick would leave the time stamps equal, so the next use reads again.
  bool unsettled = false;
};

// A directory on a drive, by its host names and their short names;
// host[archive_at] is the archive file it is inside, if any.
struct Location {
  int drive = 0;
  std::vector<std::string> host, dos;
  std::size_t archive_at = kNoArchive;
};

struct Drive {
  bool present = false;  // selectable: a floppy slot or a mapped letter
  std::string root;      // host folder; empty = no disk
  Location cwd;          // current directory below root
};

// A host file by descriptor, or an archive member held in memory.
struct OpenFile {
  bool open = false;
  int fd = -1;
  archive::Bytes data;
  std::uint32_t size = 0, pos = 0;
  // A member not yet unpacked (data empty until it is), and its first
  // bytes when they were had cheaply.
  std::string archive;
  std::vector<std::string> member;
  archive::Bytes head = nullptr;
  bool head_tried = false;
  bool for_description = false;  // see OpenForDescription
};

// Everything the DOS services hold, reset as a whole.
struct State {
  Drive drives[26];
  int current_drive = 2;
  int program_drive = -1;  // extra letter mapping the program's folder, if any
  bool program_path_known = false;
  std::string program_path;
  std::string start_problem, start_file;
  OpenFile files[kHandleCount];
  // Spent on descriptions since the last FindFirst (see above).
  std::uint64_t description_work = 0;
  std::chrono::steady_clock::time_point descriptions_from{};
  std::vector<std::unique_ptr<Listing>> listings;  // index = dir_id of a search
  std::unordered_map<std::string, int> listing_ids;
  std::size_t cached_entries = 0;
  std::string shown_file;  // the full DOS path of the file shown, if any
};
State state;

Error ErrnoToDos(int e, Error not_found) {
  if (e == EACCES || e == EPERM) return Error::kAccessDenied;
  if (e == EMFILE || e == ENFILE) return Error::kTooManyOpenFiles;
  return not_found;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

Folder FolderOf(const Location& loc) {
  Folder f;
  f.host = state.drives[loc.drive].root;
  for (std::size_t i = 0; i < loc.host.size(); ++i) {
    if (f.in_archive) {
      f.inner.push_back(loc.host[i]);
    } else {
      f.host = Join(f.host, loc.host[i]);
      f.in_archive = i == loc.archive_at;
    }
  }
  return f;
}

std::string DosPath(int drive, const std::vector<std::string>& dirs) {
  std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  for (std::size_t i = 0; i < dirs.size(); ++i) path += (i ? "\\" : "") + dirs[i];
  return path;
}

std::size_t DosPathLength(const std::vector<std::string>& dirs) {
  std::size_t n = 3;
  for (const auto& d : dirs) n += d.size() + 1;
  return dirs.empty() ? n : n - 1;
}

void DropCachedListings(const Listing* keep) {
  for (auto& l : state.listings) {
    if (l.get() == keep || !l->loaded) continue;
    state.cached_entries -= l->entries.size();
    l->loaded = false;
    l->entries = {};
    l->by_key = {};
  }
}

Kind FileKind(const char* name) {
  return config().archives_as_folders && archive::IsArchiveName(name) ? Kind::kArchive
                                                                      : Kind::kFile;
}

// Reads a host directory. Entries that cannot be examined are kept as other
// entries; the listing itself only fails when the directory cannot be opened.
Error ReadHostFolder(const std::string& path, std::vector<Entry>& entries, struct stat& st) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ErrnoToDos(errno, Error::kPathNotFound);
  DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    int e = errno;
    close(fd);
    return ErrnoToDos(e, Error::kPathNotFound);
  }
  while (dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    Entry e;
    e.host = d->d_name;
    struct stat es;
    if (fstatat(fd, d->d_name, &es, 0) == 0) {
      e.kind = S_ISREG(es.st_mode)   ? FileKind(d->d_name)
               : S_ISDIR(es.st_mode) ? Kind::kDir
                                     : Kind::kOther;
      if (e.kind == Kind::kFile)
        e.size = static_cast<std::uint32_t>(std::min<off_t>(es.st_size, 0xFFFFFFFF));
    } else if (errno == EACCES && (d->d_type == DT_REG || d->d_type == DT_DIR)) {
      e.kind = d->d_type == DT_REG ? FileKind(d->d_name) : Kind::kDir;
    } else {
      e.kind = Kind::kOther;
    }
    entries.push_back(std::move(e));
  }
  closedir(dir);
  return Error::kNone;
}

// Reads a folder inside an archive; `st` is the archive file's.
Error ReadArchiveFolder(const Folder& f, std::vector<Entry>& entries, std::uint64_t& unlisted,
                        struct stat& st) {
  if (stat(f.host.c_str(), &st) != 0) return ErrnoToDos(errno, Error::kPathNotFound);
  std::vector<archive::Item> items;
  archive::Status status = archive::List(f.host, f.inner, items, &unlisted);
  if (status != archive::Status::kOk)
    return status == archive::Status::kNotFound ? Error::kPathNotFound : Error::kAccessDenied;
  for (archive::Item& i : items) {
    if (i.name[0] == '.') continue;
    entries.push_back({std::move(i.name),
                       {},
                       {},
                       i.folder ? Kind::kDir : Kind::kFile,
                       static_cast<std::uint32_t>(std::min<std::uint64_t>(i.size, 0xFFFFFFFF))});
  }
  return Error::kNone;
}

// Reads a folder into `l`, giving its entries their short names.
Error ReadListing(Listing& l) {
  std::vector<Entry> entries;
  struct stat st;
  std::uint64_t unlisted = 0;
  Error err = l.folder.in_archive ? ReadArchiveFolder(l.folder, entries, unlisted, st)
                                  : ReadHostFolder(l.folder.host, entries, st);
  if (err != Error::kNone) return err;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.host < b.host; });

  std::unordered_map<std::string, std::string> earlier;
  for (const auto& e : l.entries) earlier.emplace(e.host, e.key);
  names::ShortNamer namer;
  for (bool other : {false, true}) {
    std::vector<std::string_view> hosts;
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if ((entries[i].kind == Kind::kOther) == other) {
        hosts.push_back(entries[i].host);
        index.push_back(i);
      }
    std::vector<std::string> keys = namer.Name(hosts, &earlier);
    for (std::size_t i = 0; i < keys.size(); ++i) entries[index[i]].key = std::move(keys[i]);
  }
  // An entry left without a name (a million collisions) does not exist for DOS.
  std::erase_if(entries, [](const Entry& e) { return e.key.empty(); });

  if (state.cached_entries + entries.size() > kCachedEntryLimit) DropCachedListings(&l);
  state.cached_entries -= l.entries.size();
  l.entries = std::move(entries);
  l.unlisted = unlisted;
  state.cached_entries += l.entries.size();
  l.by_key.clear();
  for (std::uint32_t i = 0; i < l.entries.size(); ++i) {
    l.entries[i].name = names::KeyToName(l.entries[i].key);
    l.by_key.emplace(l.entries[i].key, i);
  }
  l.stamp = StampOf(st);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age_ns =
      (now.tv_sec - st.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
  l.unsettled = age_ns < 50000000LL;  // coarse file-system clocks tick every few ms
  l.loaded = true;
  return Error::kNone;
}

// The listing of a folder, read again when the folder (or its archive file) changed.
Error Load(const Folder& folder, Listing*& out, int* id = nullptr) {
  if (folder.host.empty()) return Error::kPathNotFound;  // a floppy drive without a disk
  struct stat st;
  if (stat(folder.host.c_str(), &st) != 0) return ErrnoToDos(errno, Error::kPathNotFound);
  if (!(folder.in_archive ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode))) return Error::kPathNotFound;
  auto [it, added] =
      state.listing_ids.emplace(folder.Key(), static_cast<int>(state.listings.size()));
  if (added) {
    state.listings.push_back(std::make_unique<Listing>());
    state.listings.back()->folder = folder;
  }
  Listing& l = *state.listings[it->second];
  if (!l.loaded || l.unsettled || !(l.stamp == StampOf(st)))
    if (Error err = ReadListing(l); err != Error::kNone) return err;
  out = &l;
  if (id) *id = it->second;
  return Error::kNone;
}

const Entry* Find(const Listing& l, const std::string& key) {
  auto it = l.by_key.find(key);
  return it == l.by_key.end() ? nullptr : &l.entries[it->second];
}

const Entry* FindHost(const Listing& l, const std::string& host) {
  auto it = std::lower_bound(l.entries.begin(), l.entries.end(), host,
                             [](const Entry& e, const std::string& h) { return e.host < h; });
  return it != l.entries.end() && it->host == host ? &*it : nullptr;
}

bool Usable(int drive) {
  return drive >= 0 && drive < 26 && (state.drives[drive].present || drive == state.program_drive);
}

// Resolves the directories of a DOS path. With `last`, the final component
// is not resolved but handed back (empty for "C:" or "C:\ART\").
Error Resolve(std::string_view path, Location& loc, std::string* last) {
  loc = {};
  loc.drive = state.current_drive;
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return Error::kInvalidDrive;
    loc.drive = c - 'A';
    path.remove_prefix(2);
  }
  if (!Usable(loc.drive)) return Error::kInvalidDrive;
  const Drive& drive = state.drives[loc.drive];
  auto is_sep = [](char c) { return c == '\\' || c == '/'; };
  if (!path.empty() && is_sep(path.front())) {
    path.remove_prefix(1);
  } else {
    loc = drive.cwd;
    loc.drive = static_cast<int>(&drive - state.drives);
  }
  std::vector<std::string_view> parts;
  for (std::size_t from = 0; from <= path.size();) {
    std::size_t to = from;
    while (to < path.size() && !is_sep(path[to])) ++to;
    parts.push_back(path.substr(from, to - from));
    from = to + 1;
  }
  if (last) {
    *last = std::string(parts.back());
    parts.pop_back();
  } else if (parts.size() > 1 && parts.back().empty()) {
    parts.pop_back();  // "CD ART\" names ART
  }
  if (parts.size() == 1 && parts[0].empty()) parts.clear();
  if (drive.root.empty() && (!parts.empty() || (last && !last->empty())))
    return Error::kPathNotFound;
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (loc.host.empty()) return Error::kPathNotFound;
      loc.host.pop_back();
      loc.dos.pop_back();
      if (loc.archive_at == loc.host.size()) loc.archive_at = kNoArchive;
      continue;
    }
    std::string key;
    if (!names::ParseComponent(part, false, key)) return Error::kPathNotFound;
    Listing* l = nullptr;
    if (Error err = Load(FolderOf(loc), l); err != Error::kNone) return err;
    const Entry* e = Find(*l, key);
    if (!e || !IsDir(e->kind)) return Error::kPathNotFound;
    if (e->kind == Kind::kArchive) loc.archive_at = loc.host.size();
    loc.host.push_back(e->host);
    loc.dos.push_back(e->name);
    if (DosPathLength(loc.dos) > kMaxDosPath) return Error::kPathNotFound;
  }
  return Error::kNone;
}

// Resolves a file name to its directory listing entry; kind not checked.
Error ResolveEntry(const std::string& name, Location& loc, const Entry*& entry) {
  std::string last, key;
  if (Error err = Resolve(name, loc, &last); err != Error::kNone) return err;
  if (!names::ParseComponent(last, false, key)) return Error::kFileNotFound;
  Listing* l = nullptr;
  if (Error err = Load(FolderOf(loc), l); err != Error::kNone) return err;
  entry = Find(*l, key);
  return entry ? Error::kNone : Error::kFileNotFound;
}

std::string CanonicalHost(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  if (ec) return {};
  std::filesystem::path canon = std::filesystem::weakly_canonical(abs, ec);
  std::string s = (ec ? abs.lexically_normal() : canon).string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Host folder `root` contains (or is) `path`: the part below it, or false.
bool Below(const std::string& root, const std::string& path, std::string& rest) {
  if (root.empty() || path.empty() || path.front() != '/') return false;
  if (root == "/") {
    rest = path.substr(1);
    return true;
  }
  if (path.compare(0, root.size(), root) != 0) return false;
  if (path.size() == root.size()) {
    rest.clear();
    return true;
  }
  if (path[root.size()] != '/') return false;
  rest = path.substr(root.size() + 1);
  return true;
}

// The mapped drive holding `path` deepest (lowest letter on a tie), or -1.
int DriveHolding(const std::string& path, std::string& rest) {
  int best = -1;
  for (int d = 0; d < 26; ++d) {
    std::string r;
    if (!state.drives[d].present || !Below(state.drives[d].root, path, r)) continue;
    if (best < 0 || state.drives[d].root.size() > state.drives[best].root.size()) {
      best = d;
      rest = r;
    }
  }
  return best;
}

// Expresses the host folders `rest` (below the drive root) as DOS
// directories, as deep as they are visible and fit a DOS path.
bool Express(int drive, const std::string& rest, Location& loc) {
  loc = {};
  loc.drive = drive;
  for (std::size_t from = 0; from < rest.size();) {
    std::size_t to = std::min(rest.find('/', from), rest.size());
    std::string host = rest.substr(from, to - from);
    from = to + 1;
    if (host.empty()) continue;
    Listing* l = nullptr;
    if (Load(FolderOf(loc), l) != Error::kNone) return false;
    const Entry* e = FindHost(*l, host);
    if (!e || !IsDir(e->kind)) return false;
    loc.dos.push_back(e->name);
    if (DosPathLength(loc.dos) > kMaxDosPath) {
      loc.dos.pop_back();
      return false;
    }
    if (e->kind == Kind::kArchive) loc.archive_at = loc.host.size();
    loc.host.push_back(host);
  }
  return true;
}

// Whether a folder can be made current: a host folder must be readable and
// searchable, an archive file readable.
Error Enter(const Location& loc) {
  Folder f = FolderOf(loc);
  if (access(f.host.c_str(), f.in_archive ? R_OK : R_OK | X_OK) != 0)
    return ErrnoToDos(errno, Error::kPathNotFound);
  return Error::kNone;
}

// Starts in `loc`, the place config().start_path asked for (`whole`: all of
// it could be named), with `file` in it to be opened.
void StartAt(Location loc, bool whole, const std::string& file) {
  Listing* l = nullptr;
  const Entry* e = nullptr;
  if (!whole)
    state.start_problem = "is hidden or deeper than a DOS path of " + std::to_string(kMaxDosPath) +
                          " characters allows";
  else if (Enter(loc) != Error::kNone || Load(FolderOf(loc), l) != Error::kNone)
    state.start_problem = "cannot be read";
  else if (!file.empty() && (!(e = FindHost(*l, file)) || e->kind != Kind::kFile))
    state.start_problem = "is hidden";
  if (!state.start_problem.empty()) return;
  if (e) state.start_file = e->name;
  state.drives[loc.drive].cwd = std::move(loc);
}

// Whether a description may still unpack something (see above).
bool DescriptionBudgetLeft() {
  if (state.description_work >= kDescriptionWork) return false;
  if (state.descriptions_from == std::chrono::steady_clock::time_point{})
    state.descriptions_from = std::chrono::steady_clock::now();
  return std::chrono::steady_clock::now() - state.descriptions_from <
         std::chrono::milliseconds(kDescriptionMs);
}

// Opens the archive member `name` of `folder` (`size` as listed) as `handle`.
Result<int> OpenMember(const Folder& folder, const std::string& name, std::uint32_t size,
                       int handle, bool for_description) {
  std::vector<std::string> path = folder.inner;
  path.push_back(name);
  archive::Bytes data;
  std::uint64_t work = 0;
  archive::Status status = archive::Status::kCostly;
  if (!for_description || DescriptionBudgetLeft())
    status = archive::ReadCheap(folder.host, path, data, &work);
  if (for_description) state.description_work += work;
  if (status == archive::Status::kCostly) {
    state.files[handle] = {true,    -1,    nullptr,        size, 0, folder.host, std::move(path),
                           nullptr, false, for_description};
    return handle;
  }
  if (status == archive::Status::kNotFound) return Error::kFileNotFound;
  if (status != archive::Status::kOk || data->size() > 0xFFFFFFFF) return Error::kAccessDenied;
  state.files[handle] = {
      true,    -1,    data,           static_cast<std::uint32_t>(data->size()), 0, {}, {},
      nullptr, false, for_description};
  return handle;
}

// Unpacks a member opened without its bytes, unless the read of `n` bytes
// at its position is one only a description needs (see above): its last
// bytes give `nothing`, its first few come from `head` when they can be
// had cheaply.
Error Unpack(OpenFile& f, std::uint32_t n, bool& nothing) {
  constexpr std::uint32_t kTail = 128;
  nothing = f.pos > 0 && f.pos >= (f.size > kTail ? f.size - kTail : 0);
  if (nothing) return Error::kNone;
  if (!f.head_tried && f.pos + static_cast<std::uint64_t>(n) <= archive::kHeadBytes &&
      (!f.for_description || DescriptionBudgetLeft())) {
    f.head_tried = true;
    archive::Bytes head;
    std::uint64_t work = 0;
    if (archive::ReadHead(f.archive, f.member, head, &work) == archive::Status::kOk) f.head = head;
    if (f.for_description) state.description_work += work;
    if (f.head && f.head->size() != archive::kHeadBytes) {  // all of it
      f.data = f.head;
      f.size = static_cast<std::uint32_t>(std::min<std::size_t>(f.data->size(), 0xFFFFFFFF));
    }
  }
  if (f.data || (f.head && f.pos + static_cast<std::uint64_t>(n) <= f.head->size()))
    return Error::kNone;
  if (f.for_description) {
    nothing = true;
    return Error::kNone;
  }
  archive::Bytes data;
  if (archive::Read(f.archive, f.member, data) != archive::Status::kOk || data->size() > 0xFFFFFFFF)
    return Error::kAccessDenied;
  f.data = std::move(data);
  f.size = static_cast<std::uint32_t>(f.data->size());
  return Error::kNone;
}

OpenFile* HandleOf(int handle) {
  if (handle < kFirstHandle || handle >= kHandleCount || !state.files[handle].open) return nullptr;
  return &state.files[handle];
}

}  // namespace

void Init() {
  for (auto& f : state.files)
    if (f.fd >= 0) close(f.fd);
  state = State{};
  archive::Reset();

  const Config& cfg = config();
  for (int d = 0; d < 26; ++d) {
    state.drives[d] = {};
    std::filesystem::path root;
    if (cfg.drives[d] && !cfg.drives[d]->empty())
      root = *cfg.drives[d];
    else if (d == 2)
      root = "/";
    if (!root.empty()) state.drives[d].root = CanonicalHost(root);
    state.drives[d].present = d < 2 || !state.drives[d].root.empty();
  }

  // The place asked for, else the working directory; a file asked for is
  // opened in its folder (the folder of a link, not of what it points to).
  const bool asked = !cfg.start_path.empty();
  std::filesystem::path where = asked ? cfg.start_path : cfg.host_cwd;
  std::string file;
  struct stat st;
  if (asked && stat(where.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      FileKind(where.filename().c_str()) == Kind::kFile) {
    file = where.filename().string();
    where = where.parent_path();
  }
  std::string cwd = CanonicalHost(where.empty() ? std::filesystem::path(".") : where);
  std::string rest;
  state.current_drive = DriveHolding(cwd, rest);
  if (state.current_drive < 0) {
    state.current_drive = 2;
    if (asked) state.start_problem = "is on no drive";
    return;
  }
  Location loc;
  bool whole = Express(state.current_drive, rest, loc);
  if (asked) {
    StartAt(std::move(loc), whole, file);
    return;
  }
  // A folder that cannot be listed and entered cannot be current either.
  while (!loc.host.empty() && Enter(loc) != Error::kNone) {
    loc.host.pop_back();
    loc.dos.pop_back();
    if (loc.archive_at == loc.host.size()) loc.archive_at = kNoArchive;
    whole = false;
  }
  if (!whole)
    std::fprintf(stderr,
                 "%swarning: the working directory %s is hidden, unreadable or deeper than a DOS "
                 "path of %zu characters allows; starting in %s\n",
                 cfg.MessagePrefix().c_str(), cwd.c_str(), kMaxDosPath,
                 DosPath(state.current_drive, loc.dos).c_str());
  state.drives[state.current_drive].cwd = std::move(loc);
}

int CurrentDrive() { return state.current_drive; }

void SelectDrive(int drive) {
  if (DriveExists(drive)) state.current_drive = drive;
}

int DriveCount() {
  int last = 2;
  for (int d = 0; d < 26; ++d)
    if (state.drives[d].present) last = std::max(last, d);
  return last + 1;
}

bool DriveExists(int drive) { return drive >= 0 && drive < 26 && state.drives[drive].present; }

Error GetCurrentDirectory(int drive, std::string& out) {
  if (drive == -1) drive = state.current_drive;
  if (!DriveExists(drive)) return Error::kInvalidDrive;
  out = DosPath(drive, state.drives[drive].cwd.dos);
  return Error::kNone;
}

Error ChangeDirectory(const std::string& path) {
  bool with_drive = path.size() >= 2 && path[1] == ':';
  Location loc;
  if (path.empty()) return Error::kPathNotFound;
  if (Error err = Resolve(path, loc, nullptr); err != Error::kNone) return err;
  if (!DriveExists(loc.drive)) return Error::kInvalidDrive;
  if (!(with_drive && path.size() == 2)) {  // "A:" only selects, without touching the disk
    if (Error err = Enter(loc); err != Error::kNone) return err;
    state.drives[loc.drive].cwd = std::move(loc);
  }
  if (with_drive) state.current_drive = loc.drive;
  return Error::kNone;
}

bool FloppyReady(int drive) {
  if (drive < 0 || drive > 1 || state.drives[drive].root.empty()) return false;
  struct stat st;
  return stat(state.drives[drive].root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetShownFile(const std::string& name) {
  state.shown_file.clear();
  if (name.empty()) return;
  std::string dir;
  if (GetCurrentDirectory(-1, dir) != Error::kNone) return;
  state.shown_file = dir.ends_with('\\') ? dir + name : dir + "\\" + name;
}

std::string ShownPlace() {
  std::string dir;
  if (!state.shown_file.empty()) return state.shown_file;
  return GetCurrentDirectory(-1, dir) == Error::kNone ? dir : std::string();
}

namespace {

Result<int> OpenAs(const std::string& name, bool for_description) {
  int handle = kFirstHandle;
  while (handle < kHandleCount && state.files[handle].open) ++handle;
  if (handle == kHandleCount) return Error::kTooManyOpenFiles;
  Location loc;
  const Entry* e = nullptr;
  if (Error err = ResolveEntry(name, loc, e); err != Error::kNone) return err;
  if (e->kind != Kind::kFile) return Error::kAccessDenied;
  Folder folder = FolderOf(loc);
  if (folder.in_archive) return OpenMember(folder, e->host, e->size, handle, for_description);
  // Check the type before opening, so that nothing with side effects is
  // opened; O_NONBLOCK covers a file swapped for a FIFO in between.
  std::string host = Join(folder.host, e->host);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return ErrnoToDos(errno, Error::kFileNotFound);
  if (!S_ISREG(st.st_mode)) return Error::kAccessDenied;
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrnoToDos(errno, Error::kAccessDenied);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFF) {
    close(fd);
    return Error::kAccessDenied;
  }
  state.files[handle] = {true,    fd,    nullptr, static_cast<std::uint32_t>(st.st_size), 0, {}, {},
                         nullptr, false, false};
  return handle;
}

}  // namespace

Result<int> Open(const std::string& name) { return OpenAs(name, false); }

Result<int> OpenForDescription(const std::string& name) { return OpenAs(name, true); }

Error Close(int handle) {
  OpenFile* f = HandleOf(handle);
  if (!f) return Error::kInvalidHandle;
  if (f->fd >= 0) close(f->fd);
  *f = {};
  return Error::kNone;
}

Result<std::uint32_t> Read(int handle, void* buf, std::uint32_t n) {
  OpenFile* f = HandleOf(handle);
  if (!f) return Error::kInvalidHandle;
  if (f->fd < 0 && !f->data) {
    bool nothing = false;
    if (Error err = Unpack(*f, n, nothing); err != Error::kNone) return err;
    if (nothing) return 0u;
    if (!f->data) {  // within the first bytes
      const std::uint32_t got = std::min(n, f->size > f->pos ? f->size - f->pos : 0u);
      std::copy_n(f->head->data() + f->pos, got, static_cast<std::uint8_t*>(buf));
      f->pos += got;
      return got;
    }
  }
  if (f->data) {
    const std::uint32_t got = f->pos < f->size ? std::min(n, f->size - f->pos) : 0;
    std::copy_n(f->data->data() + f->pos, got, static_cast<std::uint8_t*>(buf));
    f->pos += got;
    return got;
  }
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0) return Error::kAccessDenied;
  if (pos >= f->size) return 0u;
  std::size_t want = std::min<std::size_t>(n, f->size - static_cast<std::size_t>(pos));
  std::size_t got = 0;
  while (got < want) {
    ssize_t r = read(f->fd, static_cast<char*>(buf) + got, want - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && got == 0) return Error::kAccessDenied;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::uint32_t>(got);
}

Result<std::uint32_t> Seek(int handle, std::uint32_t pos) {
  OpenFile* f = HandleOf(handle);
  if (!f) return Error::kInvalidHandle;
  if (f->fd < 0) return f->pos = pos;
  off_t r = lseek(f->fd, static_cast<off_t>(pos), SEEK_SET);
  if (r < 0) return Error::kAccessDenied;
  return static_cast<std::uint32_t>(r);
}

Result<std::uint32_t> Size(int handle) {
  const OpenFile* f = HandleOf(handle);
  if (!f) return Error::kInvalidHandle;
  return f->size;
}

Error FindFirst(const std::string& pattern, std::uint8_t mask, SearchRec& rec) {
  Location loc;
  std::string last, key;
  state.description_work = 0;
  state.descriptions_from = {};
  if (Error err = Resolve(pattern, loc, &last); err != Error::kNone) return err;
  if (last.empty()) return Error::kPathNotFound;
  Listing* l = nullptr;
  int id = -1;
  if (Error err = Load(FolderOf(loc), l, &id); err != Error::kNone) return err;
  if (!names::ParseComponent(last, true, key)) return Error::kNoMoreFiles;
  rec.dir_id = id;
  rec.index = loc.host.empty() ? 2 : 0;  // positions 0 and 1 are "." and ".."
  rec.pattern = key;
  rec.mask = mask;
  return FindNext(rec);
}

Error FindNext(SearchRec& rec) {
  if (rec.dir_id < 0 || rec.dir_id >= static_cast<int>(state.listings.size()) || rec.index < 0)
    return Error::kNoMoreFiles;
  Listing& l = *state.listings[rec.dir_id];
  // A listing dropped from the cache is read again; DOS continues a search
  // by position too, whatever happened to the directory meanwhile.
  if (!l.loaded && ReadListing(l) != Error::kNone) return Error::kNoMoreFiles;
  static const std::string kDots[2] = {".          ", "..         "};
  bool dirs = rec.mask & kAttrDirectory;
  while (static_cast<std::size_t>(rec.index) < l.entries.size() + 2) {
    int i = rec.index++;
    if (i < 2) {
      if (dirs && names::MatchKey(rec.pattern, kDots[i])) {
        rec.name = i ? ".." : ".";
        rec.attr = kAttrDirectory;
        rec.size = 0;
        return Error::kNone;
      }
      continue;
    }
    const Entry& e = l.entries[static_cast<std::size_t>(i - 2)];
    if (e.kind == Kind::kOther || (IsDir(e.kind) && !dirs)) continue;
    if (!names::MatchKey(rec.pattern, e.key)) continue;
    rec.name = e.name;
    rec.attr = IsDir(e.kind) ? kAttrDirectory : kAttrArchive;
    rec.size = IsDir(e.kind) ? 0 : e.size;
    return Error::kNone;
  }
  // The members counted only, after everything listed (see above).
  static const std::string kAnyName = "???????????";
  const std::uint64_t first = l.entries.size() + 2;
  if (rec.pattern == kAnyName && static_cast<std::uint64_t>(rec.index) < first + l.unlisted &&
      rec.index < std::numeric_limits<int>::max()) {
    char name[16];
    std::snprintf(name, sizeof name, "~%07llu",
                  static_cast<unsigned long long>(rec.index - first + 1) % 10000000ULL);
    ++rec.index;
    rec.name = name;
    rec.attr = kAttrArchive;
    rec.size = 0;
    return Error::kNone;
  }
  return Error::kNoMoreFiles;
}

int OpenFileCount() {
  int n = 0;
  for (const OpenFile& f : state.files) n += f.fd >= 0;
  return n;
}

std::string HostPathOf(const std::string& name) {
  Location loc;
  const Entry* e = nullptr;
  if (ResolveEntry(name, loc, e) != Error::kNone || e->kind != Kind::kFile) return {};
  Folder folder = FolderOf(loc);
  return folder.in_archive ? std::string() : Join(folder.host, e->host);
}

std::string ProgramPath() {
  if (state.program_path_known) return state.program_path;
  state.program_path_known = true;
  const std::filesystem::path& exe = config().program_path;
  if (exe.empty()) return {};
  std::string host = CanonicalHost(exe);
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return {};
  std::string folder = slash == 0 ? "/" : host.substr(0, slash), file = host.substr(slash + 1);
  std::string rest;
  Location loc;
  int drive = DriveHolding(folder, rest);
  if (drive < 0 || !Express(drive, rest, loc)) {
    // No drive shows the program: its folder becomes a drive of its own.
    for (int d = 25; d >= 0 && state.program_drive < 0; --d)
      if (!state.drives[d].present) state.program_drive = d;
    if (state.program_drive < 0) return {};
    state.drives[state.program_drive].root = folder;
    loc = {};
    loc.drive = state.program_drive;
  }
  Listing* l = nullptr;
  if (Load(FolderOf(loc), l) != Error::kNone) return {};
  const Entry* e = FindHost(*l, file);
  if (!e || e->kind != Kind::kFile) return {};
  std::string dir = DosPath(loc.drive, loc.dos);
  state.program_path = dir + (loc.dos.empty() ? "" : "\\") + e->name;
  return state.program_path;
}

const std::string& StartPathProblem() { return state.start_problem; }
const std::string& StartFile() { return state.start_file; }

// The run-time library's report, on the screen at the cursor as DOS prints
// it, unless the program writes its own.
void RunError(Error error, ErrorReport report) {
  if (report) {
    report(error);
  } else {
    const std::string line = "Runtime error " + std::to_string(Number(error)) + "\r\n";
    for (char c : line) video::Teletype(static_cast<std::uint8_t>(c), 7);
  }
  throw ProgramEnded{Number(error), true};
}

}  // namespace pc::dos
