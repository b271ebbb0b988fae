// DOS file and directory services over the host file system. Read only:
// there is no way to create, change or delete a file.
//
// Drives: A: and B: are floppy drives (empty unless mapped); C: maps to the
// host root unless --drive=C=PATH; any letter may be mapped. Names are shown
// upper case in 8.3 form; host names that do not fit get ~N aliases; lookup
// is case-insensitive; dotfiles are invisible; only regular files and
// directories exist for DOS.
#pragma once
#include <cstdint>
#include <string>

namespace pc::dos {

// DOS error numbers, and the run-time library's own for a short read.
// Every call that can fail returns one, alone or with its value (Result);
// kNone is success. The calls are [[nodiscard]]: a caller that means to ignore
// a failure says so with a cast to void.
enum class Error {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kDiskRead = 100,  // never from a DOS call: a read that found fewer bytes than it needed
};

// The number a DOS error has as an exit status.
constexpr int Number(Error e) { return static_cast<int>(e); }

// A value or the error that kept a call from giving one; shaped like
// C++23's std::expected so it can become one.
template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit both ways, as std::expected: `return handle;`, `return Error::kAccessDenied;`.
  Result(T value) : value_(value) {}
  Result(Error error) : error_(error) {}
  bool has_value() const { return error_ == Error::kNone; }
  explicit operator bool() const { return has_value(); }
  // The value; only meaningful with has_value().
  const T& operator*() const { return value_; }
  T value_or(T fallback) const { return has_value() ? value_ : fallback; }
  Error error() const { return error_; }
  friend bool operator==(const Result&, const Result&) = default;

 private:
  T value_{};
  Error error_ = Error::kNone;
};

// The run-time library's I/O check, the one way a program ends on a failed
// operation: the exit status is the error's number. `report`, when given,
// is shown first (the RIP viewer prints a run-time error report).
using ErrorReport = void (*)(Error);
[[noreturn]] void RunError(Error error, ErrorReport report = nullptr);
inline void Check(Error error, ErrorReport report = nullptr) {
  if (error != Error::kNone) RunError(error, report);
}
template <class T>
T Check(const Result<T>& result, ErrorReport report = nullptr) {
  Check(result.error(), report);
  return *result;
}

// File attributes.
constexpr std::uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                       kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;

// Sets up drives from pc::config() (start drive and directory from the host
// working directory). Called by the frontend before the program starts.
void Init();

// --- drives and directories (drive numbers: 0 = A:) ---
int CurrentDrive();
// Selects a drive (DOS 0Eh). Selecting an invalid letter leaves the current
// drive unchanged (the caller reads it back to see).
void SelectDrive(int drive);
// Highest valid drive number + 1 (LASTDRIVE); letters beyond it fail.
int DriveCount();
bool DriveExists(int drive);  // mapped or a floppy slot; never touches the disk
// Full current directory of a drive with drive letter, e.g. "C:\ART".
// drive -1 = current drive. Error 15 for an invalid drive.
[[nodiscard]] Error GetCurrentDirectory(int drive, std::string& out);
// Changes directory (and, with a drive letter in the path, the current drive,
// as the Pascal ChDir does). Errors 3 / 15.
[[nodiscard]] Error ChangeDirectory(const std::string& path);
// BIOS disk verify (13h/04h) on a floppy: true when a "disk" is in it.
bool FloppyReady(int drive);

// What the user is shown, for a window's title: the program names the file
// it shows (a name in the current directory; empty once it shows its list
// again). ShownPlace is that file's full DOS path, else the current directory.
void SetShownFile(const std::string& name);
std::string ShownPlace();

// --- files ---
// Opens for reading: a handle >= 5.
Result<int> Open(const std::string& name);
// The same, for a listing's description: an archive member gives only what
// is cheap to unpack, within one search's budget (see dos.cpp); a read of
// anything else gives nothing.
Result<int> OpenForDescription(const std::string& name);
// The budget of those descriptions after one FindFirst, in bytes unpacked
// (archive::ReadCheap's work): well under a second of unpacking, yet room
// for the SAUCE records of a large pack.
inline constexpr std::uint64_t kDescriptionWork = 64u << 20;
[[nodiscard]] Error Close(int handle);
// Reads up to n bytes: the count read, 0 at the end.
Result<std::uint32_t> Read(int handle, void* buf, std::uint32_t n);
// Seeks from the start: the new position.
Result<std::uint32_t> Seek(int handle, std::uint32_t pos);
Result<std::uint32_t> Size(int handle);
// How many files the program holds open.
int OpenFileCount();

// --- search (find first / find next) ---
struct SearchRec {
  std::string name;       // 8.3 form, upper case
  std::uint8_t attr = 0;  // archive for files, directory for directories
  std::uint32_t size = 0;
  // opaque continuation state
  int dir_id = -1;
  int index = 0;
  std::string pattern;
  std::uint8_t mask = 0;
};
// Pattern with optional drive/path and * ? wildcards ("*.*", "C:\ART\*.ANS").
// Files are always matched; directories only when mask has kAttrDirectory.
// Errors 2/3/18 (18 when nothing (more) matches).
[[nodiscard]] Error FindFirst(const std::string& pattern, std::uint8_t mask, SearchRec& rec);
[[nodiscard]] Error FindNext(SearchRec& rec);

// Host path a DOS name resolves to (for libraries that need a host path);
// empty when it does not resolve to a visible file.
std::string HostPathOf(const std::string& name);
// DOS path of the running program (see DESIGN: an extra drive when needed).
std::string ProgramPath();

// The start place config().start_path asked for: empty when the program
// starts there, else why it cannot ("is on no drive", ...).
const std::string& StartPathProblem();
// The short name of the file config().start_path names, in the start
// directory; empty when it names a folder.
const std::string& StartFile();

}  // namespace pc::dos
