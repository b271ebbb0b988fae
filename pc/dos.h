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

// DOS error numbers.
enum Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
};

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
int GetCurrentDirectory(int drive, std::string& out);
// Changes directory (and, with a drive letter in the path, the current drive,
// as the Pascal ChDir does). Errors 3 / 15.
int ChangeDirectory(const std::string& path);
// BIOS disk verify (13h/04h) on a floppy: true when a "disk" is in it.
bool FloppyReady(int drive);

// --- files ---
// Opens for reading. Returns a handle >= 5 or -error.
int Open(const std::string& name);
int Close(int handle);
// Reads up to n bytes; returns the count read (0 at end) or -error.
long Read(int handle, void* buf, std::uint32_t n);
// Seek from the start; returns the new position or -error.
long Seek(int handle, std::uint32_t pos);
long Size(int handle);  // -error on a bad handle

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
// Returns 0 or an error (2/3/18).
int FindFirst(const std::string& pattern, std::uint8_t mask, SearchRec& rec);
int FindNext(SearchRec& rec);

// Host path a DOS name resolves to (for libraries that need a host path);
// empty when it does not resolve to a visible file.
std::string HostPathOf(const std::string& name);
// DOS path of the running program (see DESIGN: an extra drive when needed).
std::string ProgramPath();

}  // namespace pc::dos
