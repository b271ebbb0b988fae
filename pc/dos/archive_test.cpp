/*
 * Tests the archive reader end to end through its public calls. Most tests build an archive as a
 * string with test_support, hand it to Open, and compare what Names and Content make of List and
 * Read with plain strings. The hostile cases cut the bytes, corrupt them or forge header fields,
 * then check the status returned and, for oversized members, the time or peak memory spent. The
 * last test writes real files instead and uses the overloads that take a host path, ending with
 * Reset.
 */
#include "pc/dos/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc/dos/archive_test_support.h"

namespace pc::archive {
namespace {

namespace fs = std::filesystem;
using test_support::File;
using test_support::Format;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies the bytes into a vector owned by a shared_ptr, so callers may pass a temporary string
// that dies right after the call.
std::shared_ptr<Archive> Open(const std::string& bytes) {
  return OpenMemory(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

// "name" for files, "name/" for folders, in listing order.
std::vector<std::string> Names(const std::shared_ptr<Archive>& a,
                               const std::vector<std::string>& inner = {}) {
  std::vector<Item> items;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so only
  // compile in void functions.
  EXPECT_EQ(List(a, inner, items), Status::kOk);
  std::vector<std::string> out;
  for (const Item& i : items) out.push_back(i.name + (i.folder ? "/" : ""));
  return out;
}

// Folds every status but kOk into one marker string, so a missing member and a damaged one look
// alike here; tests that care which it was call Read themselves.
std::string Content(const std::shared_ptr<Archive>& a, const std::vector<std::string>& inner) {
  Bytes b;
  if (Read(a, inner, b) != Status::kOk) return "<unreadable>";
  return std::string(b->begin(), b->end());
}

// ru_maxrss is in kilobytes on Linux, hence the division. It is the peak of the whole process and
// does not go down again, so a difference of two calls shows only growth beyond the highest point
// reached before.
long PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

TEST(ArchiveNames, StoredPathsNeverLeaveTheArchive) {
  struct Case {
    const char* stored;
    std::vector<std::string> parts;
  };
  // Dropping ".." is not the same as resolving it: "a/../b" keeps "a" and becomes a/b. A drive
  // goes even without a separator after it, so "c:rel.txt" is just rel.txt, and names made only of
  // dropped parts give an empty list.
  const Case cases[] = {
      {"../../etc/passwd", {"etc", "passwd"}},
      {"/etc/passwd", {"etc", "passwd"}},
      {"C:\\DOS\\X.ANS", {"DOS", "X.ANS"}},
      {"c:rel.txt", {"rel.txt"}},
      {"..\\..\\x", {"x"}},
      {"a/./b//c/", {"a", "b", "c"}},
      {"a/../b", {"a", "b"}},
      {"..", {}},
      {"C:", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(CleanPath(c.stored), ElementsAreArray(c.parts)) << c.stored;
}

TEST(ArchiveNames, ArchivesAreKnownByTheirEnding) {
  for (const char* yes : {"ACID0496.ZIP", "pack.zip", "x.LZH", "x.lha", "x.rar", "x.7z", "x.tar",
                          "x.tgz", "x.tar.gz", "x.TAR.BZ2", "x.tar.xz", "x.tbz2"})
    EXPECT_TRUE(IsArchiveName(yes)) << yes;
  // An ending alone is not enough: ".zip" has no name before it and "zip" has no dot. "x.gz" is
  // refused because only a compressed tar counts, as in "x.tar.gz".
  for (const char* no : {"zip", ".zip", "x.gz", "x.ans", "x.zipx", "x.arj", "ZIP.ANS"})
    EXPECT_FALSE(IsArchiveName(no)) << no;
}

// Every format lists the same tree and gives back the same bytes, in any
// order of reading (backwards makes the reader start over).
TEST(ArchiveFormats, SameTreeAndBytesInEveryFormat) {
  const auto files = test_support::Sample();
  for (Format f :
       {Format::kZip, Format::kZipStored, Format::kSevenZip, Format::kTarGz, Format::kLha}) {
    SCOPED_TRACE(static_cast<int>(f));
    auto a = Open(test_support::Make(f, files));
    // Byte order puts capitals before small letters, so README.TXT comes first. The size check on
    // items[0] below relies on this, and on README.TXT being the first sample file.
    EXPECT_THAT(Names(a), ElementsAre("README.TXT", "art/", "longname-file.ans"));
    EXPECT_THAT(Names(a, {"art"}), ElementsAre("Blue Moon.ans", "logo.asc"));
    std::vector<Item> items;
    ASSERT_EQ(List(a, {}, items), Status::kOk);
    EXPECT_EQ(items[0].size, files[0].data.size());
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
      // Paths ending in '/' are folder entries and have no content to compare.
      if (it->path.back() == '/') continue;
      EXPECT_EQ(Content(a, CleanPath(it->path)), it->data) << it->path;
    }
    // Files and folders do not stand in for each other: reading a folder and listing a file both
    // give kNotFound, the same as a name that does not exist.
    Bytes b;
    EXPECT_EQ(Read(a, {"art"}, b), Status::kNotFound);
    EXPECT_EQ(Read(a, {"missing"}, b), Status::kNotFound);
    EXPECT_EQ(List(a, {"README.TXT"}, items), Status::kNotFound);
  }
}

TEST(ArchiveFormats, ArchivesInsideArchivesAreFolders) {
  // Built from the inside out: the first ZIP becomes in0.zip, and the last pass wraps in4.zip. Odd
  // passes write 7z, so in2.zip and in4.zip hold 7z data despite their names, and the reader has
  // to go by the content to open them.
  std::string level = test_support::Make(Format::kZip, {{"core.txt", "core"}});
  // Five levels: the innermost ones past the nesting limit are plain files.
  for (int i = 0; i < 5; ++i)
    level = test_support::Make(i % 2 ? Format::kSevenZip : Format::kZip,
                               {{"in" + std::to_string(i) + ".zip", level}, {"x.txt", "x"}});
  auto a = Open(level);
  EXPECT_THAT(Names(a), ElementsAre("in4.zip/", "x.txt"));
  EXPECT_EQ(Content(a, {"in4.zip", "in3.zip", "x.txt"}), "x");
  EXPECT_THAT(Names(a, {"in4.zip", "in3.zip", "in2.zip"}), ElementsAre("in1.zip/", "x.txt"));
  // in4, in3, in2 and in1 use up the four levels of kNestLimit, so in0.zip, the fifth, is listed
  // without a slash although it is a valid ZIP.
  EXPECT_THAT(Names(a, {"in4.zip", "in3.zip", "in2.zip", "in1.zip"}),
              ElementsAre("in0.zip", "x.txt"));
  // Not a folder, but its bytes are there.
  EXPECT_EQ(Content(a, {"in4.zip", "in3.zip", "in2.zip", "in1.zip", "in0.zip"}).substr(0, 2), "PK");
}

TEST(ArchiveHostile, CutAnywhereListsWhatItCanAndNeverFails) {
  const std::string whole = test_support::Make(Format::kZipStored, test_support::Sample());
  // Steps of 7 bytes land in headers, names and data alike without trying each length. A cut loses
  // the tail, where a ZIP keeps its end record, so members have to be found by the headers in
  // front of their data. Cut 0 is an empty file and must list as an empty folder.
  for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
    auto a = Open(whole.substr(0, cut));
    std::vector<Item> items;
    ASSERT_EQ(List(a, {}, items), Status::kOk);
    for (const Item& i : items) {
      Bytes b;
      // A listed member may still turn out to be cut short, which is kUnreadable. kNotFound is
      // accepted for folders only, since they have no bytes to read.
      Status s = Read(a, {i.name}, b);
      EXPECT_TRUE(s == Status::kOk || s == Status::kUnreadable ||
                  (i.folder && s == Status::kNotFound));
    }
  }
  // Past the first member's data the first member is whole.
  auto a = Open(whole.substr(0, whole.size() / 2));
  EXPECT_EQ(Content(a, {"README.TXT"}), "Welcome to the pack.\r\n");
}

TEST(ArchiveHostile, DamagedEncryptedAndEscapingMembers) {
  std::string zip = test_support::Make(Format::kZipStored, {{"good.txt", "good"},
                                                            {"bad.txt", "0123456789"},
                                                            {"../../etc/passwd", "root"},
                                                            {"..\\..\\x.txt", "x"}});
  // The member is stored, not compressed, so its digits appear literally in the file. Changing the
  // '4' leaves the headers and lengths intact and breaks nothing but the checksum.
  zip[zip.find("0123456789") + 4] = '#';  // the CRC no longer matches
  auto a = Open(zip);
  EXPECT_THAT(Names(a), ElementsAre("bad.txt", "etc/", "good.txt", "x.txt"));
  EXPECT_EQ(Content(a, {"bad.txt"}), "<unreadable>");
  EXPECT_EQ(Content(a, {"bad.txt"}), "<unreadable>");  // again, without unpacking
  EXPECT_EQ(Content(a, {"good.txt"}), "good");
  EXPECT_EQ(Content(a, {"etc", "passwd"}), "root");

  // ZIP encryption of this kind hides the data but not the name, so the member is listed and only
  // reading it fails.
  auto locked = Open(test_support::Make(Format::kZipEncrypted, {{"secret.txt", "hidden"}}));
  EXPECT_THAT(Names(locked), ElementsAre("secret.txt"));
  EXPECT_EQ(Content(locked, {"secret.txt"}), "<unreadable>");

  // Names also expects kOk, so input that is no archive must come out as an empty folder and not
  // as an error.
  for (const std::string& junk :
       {std::string("PK\3\4 not really"), std::string(3000, 'x'), std::string()}) {
    EXPECT_THAT(Names(Open(junk)), ElementsAre()) << junk.size();
  }
}

TEST(ArchiveHostile, BombsStopAtTheCapWithBoundedMemory) {
  const std::uint64_t kGiB = 1ull << 30;
  std::string zip = test_support::Zeros("zeros.bin", kGiB);
  auto honest = Open(zip);
  std::vector<Item> items;
  ASSERT_EQ(List(honest, {}, items), Status::kOk);
  EXPECT_EQ(items.at(0).size, kGiB);
  EXPECT_EQ(Content(honest, {"zeros.bin"}), "<unreadable>");  // by its header, at once

  // The same member claiming 1000 bytes is unpacked up to the cap only.
  const std::uint32_t lie = 1000;
  // The uncompressed size is stored twice: at offset 22 of the local header (PK 3 4) and at offset
  // 24 of the central directory entry (PK 1 2). Both are changed so that the two agree on the lie.
  for (const char* sig : {"PK\3\4", "PK\1\2"}) {
    const std::size_t at = zip.find(sig) + (sig[2] == 3 ? 22 : 24);
    std::memcpy(&zip[at], &lie, 4);
  }
  // Taken after the ZIP has been built, so the memory spent on building it is already part of the
  // baseline.
  const long before = PeakRssMb();
  const auto start = std::chrono::steady_clock::now();
  auto liar = Open(zip);
  EXPECT_EQ(Content(liar, {"zeros.bin"}), "<unreadable>");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // 3 * 64 = 192 MB, far below the 1024 MB that unpacking the whole member would need.
  EXPECT_LT(PeakRssMb() - before, 3 * static_cast<long>(kMemberCap >> 20));
}

TEST(ArchiveHostile, TenThousandMembers) {
  std::vector<File> files;
  for (int i = 0; i < 10000; ++i)
    files.push_back({"f" + std::to_string(i) + ".txt", "#" + std::to_string(i)});
  auto a = Open(test_support::Make(Format::kZipStored, files));
  std::vector<Item> items;
  ASSERT_EQ(List(a, {}, items), Status::kOk);
  EXPECT_EQ(items.size(), 10000u);
  // The last member is read before the first, so the second read has to go back in the archive.
  EXPECT_EQ(Content(a, {"f9999.txt"}), "#9999");
  EXPECT_EQ(Content(a, {"f0.txt"}), "#0");
}

TEST(ArchiveNames, NamesThatAreNotAsciiInAnyLocale) {
  // The tests run in the C locale, where libarchive converts no such name.
  const std::vector<File> files = {{"plain.txt", "a"},
                                   {"\xe6\x97\xa5\xe6\x9c\xac.txt", "b"},
                                   {"caf\xc3\xa9/m\xc3\xbc.ans", "c"}};
  for (Format f : {Format::kZip, Format::kSevenZip, Format::kTarGz}) {
    SCOPED_TRACE(static_cast<int>(f));
    auto a = Open(test_support::Make(f, files, "hdrcharset=UTF-8"));
    // The order is by unsigned bytes: 'c' (0x63), 'p' (0x70), then 0xe6. Comparing as signed chars
    // would put the last name first.
    EXPECT_THAT(Names(a), ElementsAre("caf\xc3\xa9/", "plain.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"));
    EXPECT_EQ(Content(a, {"caf\xc3\xa9", "m\xc3\xbc.ans"}), "c");
  }
}

// The third field of a File is its link target. copy.ans has no data of its own, so its size of 7
// is the length of "the art", and a link whose target is missing is not listed.
TEST(ArchiveFormats, AHardLinkIsTheMemberItLinksTo) {
  auto a = Open(test_support::Make(Format::kTar, {{"art/a.ans", "the art"},
                                                  {"copy.ans", "", "art/a.ans"},
                                                  {"dangling.ans", "", "missing.ans"}}));
  EXPECT_THAT(Names(a), ElementsAre("art/", "copy.ans"));
  std::vector<Item> items;
  ASSERT_EQ(List(a, {}, items), Status::kOk);
  EXPECT_EQ(items[1].size, 7u);
  EXPECT_EQ(Content(a, {"copy.ans"}), "the art");
}

TEST(ArchiveHostile, MembersPastTheLimitAreCountedInTheirFolders) {
  std::vector<File> files;
  // Indexes run from 0 to 101499. The first 100000 are split evenly, 50000 in the root and 50000
  // in "odd"; the 1500 past the limit add 750 uncounted names to each.
  for (std::size_t i = 0; i < kMemberLimit + 1500; ++i)
    files.push_back({(i % 2 ? "odd/" : "") + std::to_string(i), ""});
  files.push_back({"late/x", ""});  // a folder first seen past the limit
  auto a = Open(test_support::Make(Format::kTar, files));
  std::vector<Item> items;
  std::uint64_t unlisted = 0;
  ASSERT_EQ(List(a, {"odd"}, items, &unlisted), Status::kOk);
  EXPECT_EQ(items.size(), kMemberLimit / 2);
  EXPECT_EQ(unlisted, 750u);
  ASSERT_EQ(List(a, {}, items, &unlisted), Status::kOk);
  EXPECT_EQ(items.size(), kMemberLimit / 2 + 1);  // and the folder "odd"
  // The extra one is late/x: its folder is not listed anywhere, so the root has to account for it.
  // The same vector is passed to both calls, so List must replace its content and not append.
  EXPECT_EQ(unlisted, 750u + 1);
}

// Descriptions come only from members that are cheap to unpack; the rest
// are read whole when asked, as before.
TEST(ArchiveHostile, CheapReadsOnlyWhereTheyAreCheap) {
  const std::vector<File> small = {{"a.ans", "tiny"}};
  struct Case {
    const char* name;
    std::string bytes;
    Status cheap;
  } cases[] = {
      {"deflate", test_support::Make(Format::kZip, small), Status::kOk},
      {"stored", test_support::Make(Format::kZipStored, small), Status::kOk},
      {"tar.gz", test_support::Make(Format::kTarGz, small), Status::kOk},
      {"lha", test_support::Make(Format::kLha, small), Status::kOk},
      {"7z", test_support::Make(Format::kSevenZip, small), Status::kCostly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Open(c.bytes);
    Bytes b;
    // The cheap read goes first, while nothing has been read from this archive yet. The full read
    // after it shows that kCostly does not spoil the member for Read.
    EXPECT_EQ(ReadCheap(a, {"a.ans"}, b), c.cheap);
    EXPECT_EQ(Content(a, {"a.ans"}), "tiny");
  }
  // Large members are never cheap, even when their header lies.
  const auto start = std::chrono::steady_clock::now();
  auto bomb = Open(test_support::Bzip2ZipBomb(64, 64ull << 20));
  // If each of the 64 refusals used up its 250 ms, they would take 16 s together, so the 3 s limit
  // at the end demands that they are refused much sooner.
  for (int i = 0; i < 64; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Z%04d.ANS", i);
    Bytes b;
    EXPECT_EQ(ReadCheap(bomb, {name}, b), Status::kCostly) << name;
  }
  Bytes head;  // the first bytes are cheap all the same
  // ASSERT, because head is dereferenced on the next line.
  ASSERT_EQ(ReadHead(bomb, {"Z0003.ANS"}, head), Status::kOk);
  EXPECT_EQ(*head, std::vector<std::uint8_t>(kHeadBytes, 0));
  // Index 4 is the 7z case, so this line depends on the order of the table above.
  EXPECT_EQ(ReadHead(Open(cases[4].bytes), {"a.ans"}, head), Status::kCostly);  // 7z
  std::string zip = test_support::Zeros("zeros.bin", 64ull << 20);
  // 1000 bytes is well under kCheapCap, so the header gives no reason to refuse; the excess shows
  // only while unpacking.
  const std::uint32_t lie = 1000;
  for (const char* sig : {"PK\3\4", "PK\1\2"})
    std::memcpy(&zip[zip.find(sig) + (sig[2] == 3 ? 22 : 24)], &lie, 4);
  Bytes b;
  EXPECT_EQ(ReadCheap(Open(zip), {"zeros.bin"}, b), Status::kCostly);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(ArchiveHostile, AHugeDeclaredMemberIsSkippedOnlySoLong) {
  const std::string tar = test_support::TarBz2Bomb("small", 64ull << 30, 16ull << 30);
  const auto start = std::chrono::steady_clock::now();
  auto a = Open(tar);
  EXPECT_THAT(Names(a), ElementsAre("huge.bin", "small.ans"));
  // 2000 + 1500 = 3500 ms: the time allowed for skipping data, plus a margin for everything else.
  // huge.bin is listed all the same, since its header was read.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kScanTimeMs + 1500));
  EXPECT_EQ(Content(a, {"small.ans"}), "small");
}

// All member bytes in memory stay under the cache cap: held members are
// never forgotten, so the next one cannot be read until one is let go.
TEST(ArchiveMemory, HeldMembersCountAgainstTheCache) {
  const std::size_t big = kMemberCap - 1024;
  // 268435456 / 67107840 is 4, with 4096 bytes to spare. The loop below includes i == fit and so
  // makes five members, one more than can be held.
  const int fit = static_cast<int>(kCacheCap / big);
  std::vector<File> files;
  for (int i = 0; i <= fit; ++i) files.push_back({"m" + std::to_string(i), std::string(big, 'z')});
  auto a = Open(test_support::Make(Format::kZip, files, "zip:compression-level=1"));
  std::vector<Bytes> held;
  for (int i = 0; i < fit; ++i) {
    held.emplace_back();
    ASSERT_EQ(Read(a, {"m" + std::to_string(i)}, held.back()), Status::kOk) << i;
  }
  Bytes last;
  EXPECT_EQ(Read(a, {"m" + std::to_string(fit)}, last), Status::kUnreadable);
  // Drops the test's only hold on m3. Three held members, m3 and the new one would be five again,
  // so any cached copy of m3 has to make way for the read to succeed.
  held.pop_back();
  EXPECT_EQ(Read(a, {"m" + std::to_string(fit)}, last), Status::kOk);
  EXPECT_EQ(last->size(), big);
}

TEST(ArchiveHostFiles, ReadFromDiskAndAnewWhenTheFileChanges) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("archive_test_" + std::to_string(getpid()));
  // A real directory with an archive's name, which List must not take for an archive.
  fs::create_directories(dir / "folder.zip");
  const std::string file = (dir / "pack.zip").string();
  std::ofstream(file, std::ios::binary) << test_support::Make(Format::kZip, {{"a.txt", "one"}});
  std::vector<Item> items;
  Bytes b;
  ASSERT_EQ(List(file, {}, items), Status::kOk);
  ASSERT_EQ(Read(file, {"a.txt"}, b), Status::kOk);
  EXPECT_EQ(std::string(b->begin(), b->end()), "one");
  // The temporary stream is closed at the end of the statement, so the new file is complete before
  // List looks at it. The path stays the same, and a listing remembered from the first file would
  // still show a.txt.
  std::ofstream(file, std::ios::binary) << test_support::Make(Format::kZip, {{"b.txt", "two!"}});
  ASSERT_EQ(List(file, {}, items), Status::kOk);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "b.txt");
  EXPECT_EQ(std::string(b->begin(), b->end()), "one");  // what was read stays valid
  EXPECT_EQ(List((dir / "folder.zip").string(), {}, items), Status::kNotFound);
  EXPECT_EQ(List((dir / "missing.zip").string(), {}, items), Status::kNotFound);
  Reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc::archive
