// The list scans: drives without touching a disk, the directories and the
// files of the current directory, with SAUCE, GIF and MOD descriptions.
#include "shell/file_list.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "pc/dos/dos.h"
#include "shell/browser.h"
#include "shell/shell.h"
#include "sound/module_formats.h"

namespace shell {

// The list is plain data in place: no entry owns memory elsewhere.
static_assert(std::is_trivially_copyable_v<FileEntry>);
FileEntry FileList[kMaxEntries + 1];
int EntryCount = 0;
int NotListed = 0;
int TagCounter = kFirstTag;
char LastDrive = 0;
bool DriveSwitching = false;

namespace {

void Append(std::string_view name, std::string_view description, std::string_view author) {
  FileEntry& e = FileList[++EntryCount];
  e.name.assign(name);
  e.tag = ' ';
  e.description.assign(description);
  e.author.assign(author);
}

void AppendFile(const pc::dos::SearchRec& rec) {
  FileInfo info;
  switch (rec.attr) {
    case 0x01:
    case 0x02:
    case 0x04:
    case 0x08:
    case 0x10:
      break;  // a lone attribute bit: a read-only file without archive bit
    default: {
      info = ReadSauce(rec.name);
      std::string kind = LastThree(rec.name);
      if (kind == "GIF") info = ReadGifInfo(rec.name);
      if (kind == "MOD") {
        info = ReadModInfo(rec.name);
      } else if (IsPictureKind(kind)) {
        info = ReadPictureInfo(rec.name);
      } else if (sound::IsTrackerModule(rec.name)) {
        info = ReadModuleTitle(rec.name);
      }
    }
  }
  Append(rec.name, info.description, info.author);
}

void ScanPoll() {
  if (!DriveSwitching) PollMusic();
}

// Reads up to n bytes; a read error counts as nothing read.
std::uint32_t ReadSome(int handle, void* buf, std::uint32_t n) {
  return pc::dos::Read(handle, buf, n).value_or(0);
}

// Opens `name` for a description and hands its handle to `describe`; the
// music plays on before the file is opened and after it is closed, and a
// file that cannot be opened gets no description.
template <class Describe>
FileInfo DescribeFile(const std::string& name, Describe describe) {
  PollMusic();
  const pc::dos::Result<int> opened = pc::dos::OpenForDescription(name);
  if (!opened) return {};
  const int handle = *opened;
  const FileInfo info = describe(handle);
  static_cast<void>(pc::dos::Close(handle));
  PollMusic();
  return info;
}

// Describes a file from its first `limit` bytes (fewer at its end), with
// the music polled between opening, reading and describing.
template <class Describe>
FileInfo ReadHead(const std::string& name, std::size_t limit, Describe describe) {
  return DescribeFile(name, [&](int handle) {
    PollMusic();
    std::vector<std::uint8_t> head(limit);
    std::uint32_t got = 0;
    for (std::uint32_t n = 1; n > 0 && got < head.size(); got += n)
      n = ReadSome(handle, head.data() + got, static_cast<std::uint32_t>(head.size() - got));
    PollMusic();
    return describe(std::span<const std::uint8_t>(head.data(), got));
  });
}

}  // namespace

std::string LastThree(std::string_view name) {
  if (name.size() < 3) return {};
  std::string out(name.substr(name.size() - 3));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsPictureKind(std::string_view kind) {
  return kind == "PNG" || kind == "JPG" || kind == "JPE";
}

bool IsDrive(const FileEntry& e) { return e.description == "Drive"; }
bool IsDirectory(const FileEntry& e) { return e.description == "Directory"; }

void ScanDrives() {
  TagCounter = kFirstTag;
  NotListed = 0;
  std::string here;
  pc::dos::Check(pc::dos::GetCurrentDirectory(-1, here));
  for (int d = 0; d < 26; ++d) {
    // Selecting a drive and reading it back never touches the disk, so an
    // empty floppy drive costs nothing here.
    pc::dos::SelectDrive(d);
    if (pc::dos::CurrentDrive() == d) LastDrive = static_cast<char>('A' + d);
    ScanPoll();
  }
  for (char letter = 'A'; letter <= LastDrive && EntryCount < kMaxEntries; ++letter) {
    const char name[] = {letter, ':'};
    Append(std::string_view(name, 2), "Drive", "");
    ScanPoll();
  }
  EnterNearest(here);
}

void EnterNearest(std::string dir) {
  for (;;) {
    const pc::dos::Error error = pc::dos::ChangeDirectory(dir);
    if (error == pc::dos::Error::kNone) return;
    const std::size_t cut = dir.find_last_of('\\');
    const bool gone =
        error == pc::dos::Error::kPathNotFound || error == pc::dos::Error::kAccessDenied;
    if (!gone) pc::dos::Check(error);
    if (cut == std::string::npos || dir.size() <= 3) return;  // the scans find nothing there
    dir.resize(cut < 3 ? 3 : cut);                            // "C:\ART\PACK" -> "C:\ART" -> "C:\"
  }
}

void ScanDirectories() {
  pc::dos::SearchRec rec;
  // Any search error ends the scan, not only "no more files".
  for (pc::dos::Error error = pc::dos::FindFirst("*.*", pc::dos::kAttrDirectory, rec);
       error == pc::dos::Error::kNone; error = pc::dos::FindNext(rec)) {
    if ((rec.attr & pc::dos::kAttrDirectory) && rec.name != ".") {
      if (EntryCount < kMaxEntries) {
        Append(rec.name, "Directory", "");
      } else {
        ++NotListed;
      }
    }
    ScanPoll();
  }
}

void ScanFiles() {
  pc::dos::SearchRec rec;
  pc::dos::Error error = pc::dos::FindFirst("*.*", pc::dos::kAttrArchive, rec);
  while (!rec.name.empty() && error == pc::dos::Error::kNone) {
    if (EntryCount < kMaxEntries) {
      AppendFile(rec);
    } else {
      ++NotListed;  // counted only: nothing of it is read
    }
    error = pc::dos::FindNext(rec);
    ScanPoll();
  }
}

FileInfo ReadSauce(const std::string& name) {
  FileInfo info;
  const pc::dos::Result<int> opened = pc::dos::OpenForDescription(name);
  if (!opened) return info;
  const int handle = *opened;
  const std::uint32_t size = pc::dos::Check(pc::dos::Size(handle));
  if (size > 128) {
    pc::dos::Check(pc::dos::Seek(handle, size - 128));
    std::uint8_t record[kSauceBytes];
    // A file that holds less than its size says (as files under /sys do)
    // has no whole record, so no SAUCE texts.
    const std::uint32_t got = pc::dos::Check(pc::dos::Read(handle, record, sizeof record));
    info = SauceInfo(std::span(record, got));
  }
  pc::dos::Check(pc::dos::Close(handle));
  return info;
}

// A GIF or MOD file that cannot be opened or read simply gets no
// description; the scan goes on.
FileInfo ReadGifInfo(const std::string& name) {
  const FileInfo info = DescribeFile(name, [](int handle) {
    PollMusic();
    std::uint8_t header[kGifHeaderBytes];
    std::uint32_t got = ReadSome(handle, header, 6);
    PollMusic();
    if (got == 6) got += ReadSome(handle, header + 6, 5);
    return GifInfo(std::span(header, got));
  });
  if (!info.description.empty()) PollMusic();
  return info;
}

FileInfo ReadModInfo(const std::string& name) { return ReadHead(name, kModTitleBytes, ModInfo); }

FileInfo ReadPictureInfo(const std::string& name) {
  return DescribeFile(name, [](int handle) {
    const FileInfo info =
        PictureInfo([handle](std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
          if (offset > 0xFFFFFFFFu || !pc::dos::Seek(handle, static_cast<std::uint32_t>(offset)))
            return std::size_t{0};
          return std::size_t{ReadSome(handle, dst, static_cast<std::uint32_t>(n))};
        });
    PollMusic();
    return info;
  });
}

FileInfo ReadModuleTitle(const std::string& name) {
  return ReadHead(name, sound::kModuleTitleBytes, [](std::span<const std::uint8_t> head) {
    return FileInfo{.description = sound::ModuleTitle(head), .author = {}};
  });
}

void RebuildList() {
  EntryCount = 0;
  ScanDrives();
  ScanDirectories();
  ScanFiles();
}

void ClearTags() {
  for (auto& e : FileList) e.tag = ' ';
}

void ResetList() {
  std::fill(std::begin(FileList), std::end(FileList), FileEntry{});
  EntryCount = 0;
  NotListed = 0;
  TagCounter = kFirstTag;
  LastDrive = 0;
  DriveSwitching = false;
}

}  // namespace shell
