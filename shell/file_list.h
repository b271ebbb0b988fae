// The browser's list: drives, then the directories, then the files of the
// current directory, each file with a description read from the file itself.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

struct FileEntry {
  std::string name;         // up to 12: "C:", a directory, an 8.3 file name
  std::uint8_t tag = ' ';   // ' ' or the tag number (from 0x61)
  std::string description;  // up to 35: "Drive", "Directory" or the file's
  std::string author;       // up to 20: the SAUCE author of a file
};

constexpr int kNameMax = 12, kDescriptionMax = 35, kAuthorMax = 20;
constexpr int kMaxEntries = 300;
constexpr std::uint8_t kFirstTag = 0x61;

// Slots 1..kMaxEntries; slot 0 is unused. Slots above EntryCount are stale.
extern FileEntry FileList[kMaxEntries + 1];
extern int EntryCount;
// Next tag number to hand out; numbers above 0xFF are refused.
extern int TagCounter;
// Highest drive letter that could be selected in the last drive scan.
extern char LastDrive;
// Set while the list is rebuilt after a drive change: the scans skip their
// own music polls then.
extern bool DriveSwitching;

void ScanDrives();
void ScanDirectories();
void ScanFiles();

struct FileInfo {
  std::string description, author;
};
FileInfo ReadSauce(const std::string& name);
FileInfo ReadGifInfo(const std::string& name);
FileInfo ReadModInfo(const std::string& name);

// The last three characters of a name, upper-cased; empty when shorter.
std::string LastThree(std::string_view name);
bool IsDrive(const FileEntry& e);
bool IsDirectory(const FileEntry& e);

}  // namespace shell
