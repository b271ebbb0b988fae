/*
 * Checks the DOS file services and the short-name code by their results alone. The first tests
 * feed names straight to pc::dos::names; the others use the DosFs fixture, which builds a
 * temporary host tree, maps drives onto it through config(), calls Init() and compares what the
 * DOS calls return. Drives and the working directory must be set in config() before Init(), while
 * files may be added or removed after it. The services and config() are global state, so the
 * fixture saves, resets and restores them around each test.
 */
#include "pc/dos/dos.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/dos/archive.h"
#include "pc/dos/archive_test_support.h"
#include "pc/dos/names.h"
#include "pc/program.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace pc::dos {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// Error itself; inside the unnamed namespace below it would not be found.
void PrintTo(Error e, std::ostream* os) { *os << "DOS error " << Number(e); }
// Shows the error in place of the value when there is no value, because a failed Result still
// holds a default T that would read like a real answer.
template <class T>
void PrintTo(const Result<T>& r, std::ostream* os) {
  if (r)
    *os << *r;
  else
    PrintTo(r.error(), os);
}

namespace {

// ---- short names and patterns (no file system) ----

struct AliasCase {
  std::vector<std::string> hosts;  // one directory, in byte order
  // names[i] is the short name expected for hosts[i]. The whole directory is named in one call,
  // since an alias depends on which names its neighbours already have.
  std::vector<std::string> names;
};

// Covers which names fit as they are and what happens to the rest. Only the last dot starts the
// extension: archive.tar.gz loses its first dot, is cut to six characters and becomes ARCHIV~1.GZ.
// Spaces are dropped, characters DOS does not allow turn into underscores, and html is cut to HTM.
// Names that differ only in case collide, so the first keeps ART.ANS and the others get ~1 and ~2.
TEST(ShortNames, HostNamesBecomeEightThreeNames) {
  const AliasCase cases[] = {
      {{"12345678.123", "FILE.", "readme", "x.ans"}, {"12345678.123", "FILE", "README", "X.ANS"}},
      {{"longname-file.ans"}, {"LONGNA~1.ANS"}},
      {{"ART.ANS", "Art.ans", "art.ans"}, {"ART.ANS", "ART~1.ANS", "ART~2.ANS"}},
      // A host name already in alias form keeps it; the long name moves on.
      {{"LONGNA~1.ANS", "longname-file.ans"}, {"LONGNA~1.ANS", "LONGNA~2.ANS"}},
      {{"a.b.c", "archive.tar.gz", "index.html", "my file.txt"},
       {"AB~1.C", "ARCHIV~1.GZ", "INDEX~1.HTM", "MYFILE~1.TXT"}},
      {{"  .txt", "a...", "back\\slash", "caf\xc3\xa9.nfo", "x+y=z;.ans"},
       {"~1.TXT", "A~1", "BACK_S~1", "CAF_~1.NFO", "X_Y_Z_~1.ANS"}},
      {{"toolongname", "toolongnamf", "toolongnamg"}, {"TOOLON~1", "TOOLON~2", "TOOLON~3"}},
  };
  for (const auto& c : cases) {
    // A new namer for each case, so that aliases given out in one directory cannot push the
    // numbers up in the next.
    names::ShortNamer namer;
    // The views point into c.hosts, which outlives the call to Name().
    std::vector<std::string_view> hosts(c.hosts.begin(), c.hosts.end());
    std::vector<std::string> got;
    for (const auto& key : namer.Name(hosts)) got.push_back(names::KeyToName(key));
    EXPECT_THAT(got, ElementsAreArray(c.names)) << c.hosts[0];
  }
}

// An alias base may hold only eight characters including its tail, so a longer number takes room
// from the name: LONGNA~9 is 6 + 2 characters, LONGN~10 is 5 + 3.
TEST(ShortNames, TenthAliasShortensTheBase) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 12; ++i) hosts.push_back("longname-" + std::to_string(100 + i) + ".ans");
  names::ShortNamer namer;
  std::vector<std::string_view> views(hosts.begin(), hosts.end());
  auto keys = namer.Name(views);
  EXPECT_EQ(names::KeyToName(keys[0]), "LONGNA~1.ANS");
  EXPECT_EQ(names::KeyToName(keys[8]), "LONGNA~9.ANS");
  EXPECT_EQ(names::KeyToName(keys[9]), "LONGN~10.ANS");
  EXPECT_EQ(names::KeyToName(keys[11]), "LONGN~12.ANS");
}

TEST(ShortNames, WildcardMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},    {"*.*", "A.ANS", true},
      {"*", "README", true},      {"*", "A.ANS", false},
      {"?.ANS", "A.ANS", true},   {"?.ANS", "AB.ANS", false},
      {"A?.ANS", "A.ANS", true},  {"A?.ANS", "AB.ANS", true},
      {"*.AN?", "X.AN", true},    {"*.AN?", "X.ANS", true},
      {"*.AN?", "X.AB", false},   {"A*B.TXT", "AXX.TXT", true},
      {"readme", "README", true}, {"FOO.", "FOO", true},
      {"FOO", "FOO.A", false},    {"longname.ansi", "LONGNAME.ANS", true},
      {"*.", "README", true},     {"*.", "A.B", false},
  };
  for (const auto& c : cases) {
    std::string pattern, key;
    // The flag is true for a pattern, which may hold wildcards, and false for a plain name.
    ASSERT_TRUE(names::ParseComponent(c.pattern, true, pattern)) << c.pattern;
    ASSERT_TRUE(names::ParseComponent(c.name, false, key)) << c.name;
    EXPECT_EQ(names::MatchKey(pattern, key), c.match) << c.pattern << " vs " << c.name;
  }
  std::string key;
  // An empty name, an empty base and a second dot are refused even where wildcards are allowed.
  for (const char* bad : {"", ".ANS", "A.B.C"}) EXPECT_FALSE(names::ParseComponent(bad, true, key));
}

// ---- the file services over a temporary tree ----

class DosFs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything is changed, so TearDown can put the whole configuration back.
    saved_ = config();
    std::string tmpl = (fs::temp_directory_path() / "dosfs_XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, which is why it gets the string's
    // own buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // Resolves symlinks in the temporary folder's own path, so that drive roots, working directory
    // and expected host paths all use one spelling.
    root_ = fs::canonical(tmpl);
    // Drops mappings already in the configuration; a test sees only the drives it maps itself.
    for (auto& d : config().drives) d.reset();
  }
  void TearDown() override {
    Init();  // closes the handles a test left open
    std::error_code ec;
    // Some tests take all permissions from a folder, which would stop its removal. Each directory
    // gets them back in the loop body, before increment() tries to enter it. Symlinks are skipped
    // because chmod would change their target. The error code keeps a failure here from throwing.
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    fs::remove_all(root_, ec);
    config() = saved_;
  }

  // Creates missing parent folders and replaces an existing file. Binary mode keeps archive bytes
  // exact, and the temporary stream closes at the end of the statement, so the content is on disk
  // when this returns.
  void File(const std::string& rel, const std::string& content = "x") {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << content;
  }
  void Dir(const std::string& rel) { fs::create_directories(root_ / rel); }
  // The letter must be upper case, as it is turned into an index: 'C' gives 2. The mapping counts
  // from the next Init().
  void Map(char letter, const std::string& rel) { config().drives[letter - 'A'] = root_ / rel; }
  // Maps C: to the tree and starts in `cwd` below it.
  void Start(const std::string& cwd = "") {
    Map('C', "");
    config().host_cwd = root_ / cwd;
    Init();
  }
  // The default of -1 asks for the current drive.
  std::string Cwd(int drive = -1) {
    std::string out;
    EXPECT_EQ(GetCurrentDirectory(drive, out), Error::kNone);
    return out;
  }
  // Names of a whole search, with "/" after directories.
  std::vector<std::string> List(const std::string& pattern, std::uint8_t mask) {
    std::vector<std::string> out;
    SearchRec rec;
    // Any error ends the loop, so a search that fails at once looks like an empty folder. Tests
    // that care which error came back call FindFirst themselves.
    for (Error err = FindFirst(pattern, mask, rec); err == Error::kNone; err = FindNext(rec))
      out.push_back(rec.name + (rec.attr == kAttrDirectory ? "/" : ""));
    return out;
  }
  // Returns the content, or "error N" in its place, so a failed open shows up as a readable
  // mismatch. The file is read in one call sized by Size(), and that call must deliver it all.
  std::string ReadAll(const std::string& name) {
    const Result<int> h = Open(name);
    if (!h) return "error " + std::to_string(Number(h.error()));
    std::string s(*Size(*h), '\0');
    EXPECT_EQ(Read(*h, s.data(), static_cast<std::uint32_t>(s.size())), s.size());
    EXPECT_EQ(Close(*h), Error::kNone);
    return s;
  }

  fs::path root_;
  Config saved_;
};

TEST_F(DosFs, SearchOrderMasksAndInvisibleEntries) {
  File("b.ans", "12345");
  File("A.ANS");
  File(".hidden");
  File("sub/inner.txt");
  Dir("Zeta");
  Dir(".git");
  // A pipe is neither a regular file nor a directory, and the link below it leads nowhere; both
  // must be missing from the listings, while the link to b.ans is listed as a file.
  ASSERT_EQ(mkfifo((root_ / "pipe").c_str(), 0644), 0);
  fs::create_symlink(root_ / "missing", root_ / "dead");
  fs::create_symlink(root_ / "b.ans", root_ / "link.ans");
  Start();

  // Host byte order: upper case before lower case.
  EXPECT_THAT(List("*.*", kAttrDirectory),
              ElementsAre("A.ANS", "ZETA/", "B.ANS", "LINK.ANS", "SUB/"));
  EXPECT_THAT(List("*.*", kAttrArchive), ElementsAre("A.ANS", "B.ANS", "LINK.ANS"));
  // Folders below the root list . and .. first; the root listing above has neither.
  EXPECT_THAT(List("C:\\SUB\\*.*", kAttrDirectory), ElementsAre("./", "../", "INNER.TXT"));
  EXPECT_THAT(List("SUB\\*.*", kAttrArchive), ElementsAre("INNER.TXT"));
  // Files match even with an empty mask; LINK.ANS is left out because ? stands for one character
  // at most.
  EXPECT_THAT(List("?.ANS", 0), ElementsAre("A.ANS", "B.ANS"));

  SearchRec rec;
  ASSERT_EQ(FindFirst("B.ANS", kAttrArchive, rec), Error::kNone);
  EXPECT_EQ(rec.attr, kAttrArchive);
  EXPECT_EQ(rec.size, 5u);
  EXPECT_EQ(FindNext(rec), Error::kNoMoreFiles);
  // Asking again after the end gives the same error and does not restart the search.
  EXPECT_EQ(FindNext(rec), Error::kNoMoreFiles);
}

// Upper-casing makes ART.ANS and Art.ans the same name. The plain name opens the first in byte
// order, and the other is reached only by its alias. Paths may use either slash and may step back
// through "..".
TEST_F(DosFs, AliasesInListingsAndCaseInsensitiveOpen) {
  File("longname-file.ans", "long");
  File("ART.ANS", "upper");
  File("Art.ans", "mixed");
  File("Long Folder Name/deep.txt", "deep");
  Start();
  EXPECT_THAT(List("*.*", kAttrDirectory),
              ElementsAre("ART.ANS", "ART~1.ANS", "LONGFO~1/", "LONGNA~1.ANS"));
  EXPECT_EQ(ReadAll("longna~1.ans"), "long");
  EXPECT_EQ(ReadAll("art.ans"), "upper");
  EXPECT_EQ(ReadAll("C:\\Art~1.Ans"), "mixed");
  EXPECT_EQ(ReadAll("longfo~1/DEEP.TXT"), "deep");
  EXPECT_EQ(ReadAll("LONGFO~1\\..\\ART.ANS"), "upper");
  EXPECT_EQ(HostPathOf("longna~1.ans"), (root_ / "longname-file.ans").string());
  EXPECT_EQ(HostPathOf("LONGFO~1"), "");  // a directory, not a file
  EXPECT_EQ(ChangeDirectory("longfo~1"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\LONGFO~1");
}

TEST_F(DosFs, ErrorNumbers) {
  File("a.ans");
  File("sub/x.txt");
  ASSERT_EQ(mkfifo((root_ / "pipe").c_str(), 0644), 0);
  fs::create_symlink(root_ / "missing", root_ / "dead");
  File(".secret");
  File("huge.bin");
  // 1 << 32 is 4294967296, one more than 32 bits can hold. The search still finds the file, but
  // Open refuses it.
  fs::resize_file(root_ / "huge.bin", std::uintmax_t{1} << 32);  // sparse: DOS sizes are 32-bit
  Start();
  struct Case {
    const char* name;
    Result<int> open;
    Error find, chdir;
  };
  // The columns are the results of Open, a files-only FindFirst and ChangeDirectory for the same
  // name. A missing last component gives 2 or 18, a missing folder before it 3, and an unmapped
  // letter 15. Pipes and dead links exist but cannot be opened, hence 5, whereas a dotfile is
  // reported as if it were not there.
  const Case cases[] = {
      {"NOPE.TXT", Error::kFileNotFound, Error::kNoMoreFiles, Error::kPathNotFound},
      {"NODIR\\X.TXT", Error::kPathNotFound, Error::kPathNotFound, Error::kPathNotFound},
      {"A.ANS\\X.TXT", Error::kPathNotFound, Error::kPathNotFound, Error::kPathNotFound},
      {"Q:\\X.TXT", Error::kInvalidDrive, Error::kInvalidDrive, Error::kInvalidDrive},
      {"SUB", Error::kAccessDenied, Error::kNoMoreFiles,
       Error::kNone},  // open a directory; search for files only
      {"PIPE", Error::kAccessDenied, Error::kNoMoreFiles, Error::kPathNotFound},
      {"DEAD", Error::kAccessDenied, Error::kNoMoreFiles, Error::kPathNotFound},
      {".secret", Error::kFileNotFound, Error::kNoMoreFiles, Error::kPathNotFound},
      {"HUGE.BIN", Error::kAccessDenied, Error::kNone, Error::kPathNotFound},
      {"SUB\\\\X.TXT", Error::kPathNotFound, Error::kPathNotFound, Error::kPathNotFound},
  };
  for (const auto& c : cases) {
    SearchRec rec;
    EXPECT_EQ(Open(c.name), c.open) << c.name;
    EXPECT_EQ(FindFirst(c.name, kAttrArchive, rec), c.find) << c.name;
    EXPECT_EQ(ChangeDirectory(c.name), c.chdir) << c.name;
    // SUB succeeds as a directory, so without this step the names after it would be looked up
    // inside SUB.
    ASSERT_EQ(ChangeDirectory("C:\\"), Error::kNone);
  }
  EXPECT_EQ(ChangeDirectory(".."), Error::kPathNotFound);  // already at the root
  // Handle 3 lies below the first one given out; 19 is in range but not open.
  EXPECT_EQ(Close(3), Error::kInvalidHandle);
  EXPECT_EQ(Read(19, nullptr, 1), Error::kInvalidHandle);
  EXPECT_EQ(Size(-1), Error::kInvalidHandle);
}

// Every failed call ends the program with the error's own (positive) number;
// a bad handle given to Close once ended it with 250.
TEST_F(DosFs, TheRunTimeCheckExitsWithTheErrorNumber) {
  File("a.ans");
  Start();
  // Static, so that the lambdas below can use it without a capture. A lambda that captures would
  // not convert to the plain function pointer ErrorReport.
  static Error reported;
  const auto status_of = [](const std::function<void()>& call) {
    reported = Error::kNone;
    try {
      call();
    } catch (const pc::ProgramEnded& e) {
      return e.status;
    }
    // Means that the call returned normally; no DOS error has a negative number.
    return -1;
  };
  const auto report = [](Error e) { reported = e; };
  EXPECT_EQ(status_of([&] { Check(Close(3), report); }), 6);
  EXPECT_EQ(reported, Error::kInvalidHandle);
  EXPECT_EQ(status_of([] { Check(Open("NOPE.TXT")); }), 2);
  EXPECT_EQ(status_of([] { Check(Read(19, nullptr, 1)); }), 6);
  EXPECT_EQ(status_of([] { Check(Size(-1)); }), 6);
  EXPECT_EQ(status_of([] { RunError(Error::kDiskRead); }), 100);
  // Checks that success passes the value through: the handle from Open goes on to Size, which
  // gives 1 for the one-byte file, and the program does not end.
  EXPECT_EQ(status_of([] { EXPECT_EQ(Check(Size(Check(Open("A.ANS")))), 1u); }), -1);
  EXPECT_EQ(reported, Error::kNone);
}

// Handles 5 to 19 make 15 open files, and the sixteenth open fails. A closed number becomes free
// for the next Open, and closing it twice is an error.
TEST_F(DosFs, FifteenHandlesFromFive) {
  File("a.ans");
  Start();
  std::vector<Result<int>> handles;
  for (int i = 0; i < 15; ++i) handles.push_back(Open("A.ANS"));
  // The plain 5 converts to a Result, and the comparison covers value and error together, so this
  // also proves that the open succeeded.
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(Open("A.ANS"), Error::kTooManyOpenFiles);
  EXPECT_EQ(Close(7), Error::kNone);
  EXPECT_EQ(Close(7), Error::kInvalidHandle);
  EXPECT_EQ(Open("A.ANS"), 7);
}

TEST_F(DosFs, UnreadableEntriesFailWithoutBreakingTheListing) {
  // Permission bits do not hold root back, so the checks below would fail for that user.
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  File("a.ans");
  File("locked.ans");
  File("shut/inner.txt");
  File("z.ans");
  chmod((root_ / "locked.ans").c_str(), 0);
  chmod((root_ / "shut").c_str(), 0);
  Start();
  // Listing needs rights on the parent folder only, so entries that cannot be opened still appear,
  // and those after them are not lost.
  EXPECT_THAT(List("*.*", kAttrDirectory), ElementsAre("A.ANS", "LOCKED.ANS", "SHUT/", "Z.ANS"));
  EXPECT_EQ(Open("LOCKED.ANS"), Error::kAccessDenied);
  EXPECT_EQ(ChangeDirectory("SHUT"), Error::kAccessDenied);
  // The refused change left the current directory where it was.
  EXPECT_EQ(Cwd(), "C:\\");
  SearchRec rec;
  EXPECT_EQ(FindFirst("SHUT\\*.*", kAttrDirectory, rec), Error::kAccessDenied);
  EXPECT_EQ(Open("SHUT\\INNER.TXT"), Error::kAccessDenied);
}

TEST_F(DosFs, SeekReadAndSize) {
  File("digits.txt", "0123456789");
  Start();
  const Result<int> opened = Open("DIGITS.TXT");
  // value_or turns a failed open into -1, which stops the test before *opened is used.
  ASSERT_GE(opened.value_or(-1), 5);
  const int h = *opened;
  EXPECT_EQ(Size(h), 10);
  char buf[8] = {};
  EXPECT_EQ(Read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(Seek(h, 8), 8);
  // From position 8 of 10 only two bytes are left. A short read is a success with a smaller count,
  // and the next one gives 0.
  EXPECT_EQ(Read(h, buf, 4), 2);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(Read(h, buf, 4), 0);
  EXPECT_EQ(Seek(h, 100), 100);  // past the end is allowed; reading there gives nothing
  EXPECT_EQ(Read(h, buf, 4), 0);
  EXPECT_EQ(Seek(h, 0), 0);
  EXPECT_EQ(Read(h, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "012");
}

// When drives overlap, the one whose root lies deepest above the working directory becomes
// current. For c/deep/packs/Acid Pack 96 that is D:, so the path starts at PACKS, and C: stays at
// its root although it contains the folder too.
TEST_F(DosFs, StartDriveIsTheDeepestMappingOfTheWorkingDirectory) {
  Dir("c/deep/packs/Acid Pack 96");
  Dir("c/other");
  struct Case {
    const char* cwd;
    const char* drive_c;  // current directory of C: after start
    const char* current;  // current drive's directory
  };
  const Case cases[] = {
      {"c/deep/packs/Acid Pack 96", "C:\\", "D:\\PACKS\\ACIDPA~1"},
      {"c/deep", "C:\\", "D:\\"},
      {"c/other", "C:\\OTHER", "C:\\OTHER"},
      {"", "C:\\", "C:\\"},  // outside every drive
  };
  for (const auto& c : cases) {
    Map('C', "c");
    Map('D', "c/deep");
    Map('F', "c/deep");  // same folder as D: - the lower letter wins
    config().host_cwd = root_ / c.cwd;
    // Init() runs again for each case and must forget the directories of the case before, such as
    // OTHER on C:.
    Init();
    EXPECT_EQ(Cwd(2), c.drive_c) << c.cwd;
    EXPECT_EQ(Cwd(), c.current) << c.cwd;
    EXPECT_EQ(Cwd(5), "F:\\");
  }
}

TEST_F(DosFs, DosPathsHoldAtMost66Characters) {
  // "C:\" + 7 directories of 8 characters = 65 characters; an eighth does not fit.
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += std::string(8, static_cast<char>('a' + i)) + "/";
  Dir(deep);
  // Capturing has to begin before Start(), since Init() is what reports the shortened start
  // directory.
  testing::internal::CaptureStderr();
  Start(deep);
  std::string err = testing::internal::GetCapturedStderr();
  std::string expected = "C:";
  for (int i = 0; i < 7; ++i) expected += "\\" + std::string(8, static_cast<char>('A' + i));
  // Each folder adds 9 characters with its backslash: 2 + 7 * 9 = 65, and an eighth would make 74.
  // The start falls back to the deepest folder that fits.
  EXPECT_EQ(Cwd(), expected);
  EXPECT_EQ(expected.size(), 65u);
  EXPECT_THAT(err, ::testing::HasSubstr(expected));
  // ChangeDirectory keeps the same limit as the start, while going up and back down to exactly 65
  // characters still works.
  EXPECT_EQ(ChangeDirectory("HHHHHHHH"), Error::kPathNotFound);
  EXPECT_EQ(ChangeDirectory(".."), Error::kNone);
  EXPECT_EQ(ChangeDirectory("GGGGGGGG"), Error::kNone);
}

TEST_F(DosFs, ChangeDirectoryKeepsOneDirectoryPerDrive) {
  Dir("c/art/acid");
  Dir("d/music");
  Map('D', "d");
  Map('C', "c");
  config().host_cwd = root_ / "c";
  Init();
  EXPECT_EQ(ChangeDirectory("art\\acid"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\ART\\ACID");
  EXPECT_EQ(ChangeDirectory("D:MUSIC"), Error::kNone);  // drive-relative, and selects D:
  EXPECT_EQ(CurrentDrive(), 3);
  // A bare drive letter selects the drive and leaves its directory as it was.
  EXPECT_EQ(ChangeDirectory("C:"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\ART\\ACID");
  EXPECT_EQ(Cwd(3), "D:\\MUSIC");
  EXPECT_EQ(ChangeDirectory(".."), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\ART");
  // Forward slashes and a trailing slash are accepted.
  EXPECT_EQ(ChangeDirectory("/art/acid/"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\ART\\ACID");
  EXPECT_EQ(ChangeDirectory("D:\\NOPE"), Error::kPathNotFound);
  // D: was named in the failed call, yet C: is still current: the drive changes only if the
  // directory does.
  EXPECT_EQ(CurrentDrive(), 2);
  EXPECT_EQ(ChangeDirectory("\\"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\");
}

TEST_F(DosFs, DrivesAndFloppies) {
  Dir("c");
  Dir("e");
  Dir("floppy");
  Map('C', "c");
  Map('E', "e");
  Map('B', "floppy");
  config().host_cwd = root_ / "c";
  Init();
  // The highest mapped letter is E:, number 4, so the count is 5, although D: in between does not
  // exist.
  EXPECT_EQ(DriveCount(), 5);
  // A: exists as a slot with nothing mapped; FloppyReady tells whether there is a disk in it.
  EXPECT_TRUE(DriveExists(0));
  EXPECT_FALSE(DriveExists(3));
  EXPECT_FALSE(FloppyReady(0));
  EXPECT_TRUE(FloppyReady(1));
  SelectDrive(3);  // D: is not mapped
  EXPECT_EQ(CurrentDrive(), 2);
  SelectDrive(0);  // an empty floppy drive can be selected
  EXPECT_EQ(CurrentDrive(), 0);
  EXPECT_EQ(Cwd(), "A:\\");
  SearchRec rec;
  // An empty floppy drive is a valid drive without a path, so the error is 3, not the 15 of an
  // unmapped letter.
  EXPECT_EQ(FindFirst("*.*", kAttrDirectory, rec), Error::kPathNotFound);
  EXPECT_EQ(ChangeDirectory("A:\\"), Error::kPathNotFound);
  EXPECT_EQ(ChangeDirectory("E:"), Error::kNone);
  EXPECT_EQ(CurrentDrive(), 4);
  std::string out;
  EXPECT_EQ(GetCurrentDirectory(3, out), Error::kInvalidDrive);

  for (auto& d : config().drives) d.reset();
  Init();  // nothing mapped: C: is the host root
  EXPECT_EQ(DriveCount(), 3);
  EXPECT_TRUE(DriveExists(2));
}

TEST_F(DosFs, ProgramPathOnItsDriveOrAnExtraOne) {
  File("c/bin/intro", "self");
  File("elsewhere/quillbeam-intro", "other");
  Map('C', "c");
  config().host_cwd = root_ / "c";
  config().program_path = root_ / "c/bin/intro";
  Init();
  EXPECT_EQ(ProgramPath(), "C:\\BIN\\INTRO");

  config().program_path = root_ / "elsewhere/quillbeam-intro";
  // Takes Z: away. The program lies outside both mapped folders, so its folder gets an extra drive
  // on Y:, and the path is the alias directly below that root.
  Map('Z', "c");
  Init();
  EXPECT_EQ(ProgramPath(), "Y:\\QUILLB~1");
  EXPECT_EQ(ReadAll(ProgramPath()), "other");
  EXPECT_EQ(DriveCount(), 26);  // Z: is mapped; the extra Y: is not counted
  // The extra drive serves full paths, as ReadAll has just shown, but it cannot be seen, selected
  // or entered.
  EXPECT_FALSE(DriveExists(24));
  SelectDrive(24);
  EXPECT_EQ(CurrentDrive(), 2);
  EXPECT_EQ(ChangeDirectory("Y:\\"), Error::kInvalidDrive);
}

TEST_F(DosFs, ListingFollowsChangesOfTheDirectory) {
  File("a.ans");
  Start();
  EXPECT_THAT(List("*.*", 0), ElementsAre("A.ANS"));
  // Added without another Init(): each new search must see the folder as it is now.
  File("b.ans");
  EXPECT_THAT(List("*.*", 0), ElementsAre("A.ANS", "B.ANS"));
  fs::remove(root_ / "a.ans");
  EXPECT_THAT(List("*.*", 0), ElementsAre("B.ANS"));
  EXPECT_EQ(Open("A.ANS"), Error::kFileNotFound);
}

// A file added while the folder is browsed must not take over another
// file's alias (the start directory or an open path would move).
TEST_F(DosFs, AliasesStayWithTheirFilesWhenTheFolderChanges) {
  File("long-name-b.ans");
  Start();
  EXPECT_THAT(List("*.*", 0), ElementsAre("LONG-N~1.ANS"));
  File("long-name-a.ans");
  // The new file sorts first but gets ~2, because ~1 is held by long-name-b.
  EXPECT_THAT(List("*.*", 0), ElementsAre("LONG-N~2.ANS", "LONG-N~1.ANS"));
  fs::remove(root_ / "long-name-b.ans");
  File("long-name-c.ans");
  // With long-name-b gone its ~1 is free again and goes to long-name-c, while long-name-a keeps
  // ~2.
  EXPECT_THAT(List("*.*", 0), ElementsAre("LONG-N~2.ANS", "LONG-N~1.ANS"));
}

// Speed is measured by the list benchmark; this checks the aliases at scale.
TEST_F(DosFs, TenThousandLongNamesGetDistinctAliases) {
  for (int i = 0; i < 10000; ++i) {
    char name[64];
    // Five digits with leading zeros make byte order equal to number order, so entry 9 of the
    // listing is the tenth alias.
    std::snprintf(name, sizeof name, "long-file-name-%05d.ans", i);
    int fd = open((root_ / name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  Start();
  std::vector<std::string> cold = List("*.*", kAttrDirectory);
  std::vector<std::string> warm = List("*.*", kAttrDirectory);
  ASSERT_EQ(cold.size(), 10000u);
  // A second listing must give each file the alias it had in the first.
  EXPECT_EQ(warm, cold);
  EXPECT_EQ(std::set<std::string>(cold.begin(), cold.end()).size(), 10000u);
  EXPECT_EQ(cold[9], "LONG-~10.ANS");
  // Five digits and the tilde leave two characters of the name: 2 + 6 = 8.
  EXPECT_EQ(cold[9999], "LO~10000.ANS");
}

// ---- archives as folders ----

namespace archives = archive::test_support;

// A search's names, attributes and sizes, to compare folders.
std::vector<std::string> Detailed(const std::string& pattern) {
  // Two searches that both fail would compare equal here, so a caller should also check the
  // expected names once, as the next test does with List.
  std::vector<std::string> out;
  SearchRec rec;
  for (Error err = FindFirst(pattern, kAttrDirectory, rec); err == Error::kNone;
       err = FindNext(rec))
    out.push_back(rec.name + " " + std::to_string(rec.attr) + " " + std::to_string(rec.size));
  return out;
}

TEST_F(DosFs, AnArchiveIsAFolderLikeItsUnpackedCopy) {
  const auto sample = archives::Sample();
  for (const auto& f : sample) {
    // A sample path that ends in a slash stands for a folder and has no content to write.
    if (f.path.back() == '/')
      Dir("packs/unpacked/" + f.path);
    else
      File("packs/unpacked/" + f.path, f.data);
  }
  File("packs/acid0496.zip", archives::Make(archives::Format::kZip, sample));
  Start("packs");
  EXPECT_THAT(List("*.*", kAttrDirectory), ElementsAre("./", "../", "ACID0496.ZIP/", "UNPACKED/"));
  // An archive has the directory attribute, so a search for files alone passes it over.
  EXPECT_THAT(List("*.*", kAttrArchive), ElementsAre());
  for (const char* sub : {"", "\\ART"})
    EXPECT_EQ(Detailed(std::string("ACID0496.ZIP") + sub + "\\*.*"),
              Detailed(std::string("UNPACKED") + sub + "\\*.*"))
        << sub;
  EXPECT_THAT(List("ACID0496.ZIP\\*.*", kAttrDirectory),
              ElementsAre("./", "../", "README.TXT", "ART/", "LONGNA~1.ANS"));

  ASSERT_EQ(ChangeDirectory("acid0496.zip\\art"), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\PACKS\\ACID0496.ZIP\\ART");
  EXPECT_EQ(ReadAll("BLUEMO~1.ANS"), sample[2].data);
  EXPECT_EQ(ReadAll("..\\LONGNA~1.ANS"), sample[4].data);
  const Result<int> h = Open("BLUEMO~1.ANS");
  ASSERT_TRUE(h);
  EXPECT_EQ(*Seek(*h, *Size(*h) - 5), *Size(*h) - 5);
  // Zero-filled and longer than the five bytes read, which leaves a terminator for the string
  // comparison.
  char tail[8] = {};
  EXPECT_EQ(Read(*h, tail, sizeof tail), 5u);
  EXPECT_STREQ(tail, "SAUCE");
  EXPECT_EQ(Read(*h, tail, sizeof tail), 0u);
  EXPECT_EQ(*Seek(*h, 100000), 100000u);
  EXPECT_EQ(Read(*h, tail, sizeof tail), 0u);
  EXPECT_EQ(Close(*h), Error::kNone);
  // A member has no file of its own on the host, so there is no path to give.
  EXPECT_EQ(HostPathOf("BLUEMO~1.ANS"), "");
  // The current directory is already ART, so this asks for ART inside ART, which does not exist.
  EXPECT_EQ(Open("ART").error(), Error::kFileNotFound);
  EXPECT_EQ(ChangeDirectory("..\\.."), Error::kNone);
  EXPECT_EQ(Cwd(), "C:\\PACKS");
  EXPECT_EQ(ChangeDirectory("UNPACKED"), Error::kNone);
}

TEST_F(DosFs, UnreadableMembersFailToOpenWithAccessDenied) {
  std::string inner = archives::Make(archives::Format::kSevenZip, {{"IN.TXT", "inside"}});
  std::string zip = archives::Make(archives::Format::kZipStored, {{"bad.txt", "0123456789"},
                                                                  {"good.txt", "good"},
                                                                  {"nested.7z", inner},
                                                                  {"../../up.txt", "up"}});
  // Turns the 4 into #. The data is stored uncompressed, so it can be found in the archive's
  // bytes; its length stays the same, but the zip's checksum for bad.txt no longer matches.
  zip[zip.find("0123456789") + 4] = '#';
  File("pack.zip", zip);
  File("locked.zip", archives::Make(archives::Format::kZipEncrypted, {{"s.txt", "secret"}}));
  File("junk.zip", "this is no archive");
  Start();
  EXPECT_EQ(Open("PACK.ZIP\\BAD.TXT").error(), Error::kAccessDenied);
  EXPECT_EQ(Open("LOCKED.ZIP\\S.TXT").error(), Error::kAccessDenied);
  EXPECT_EQ(ReadAll("PACK.ZIP\\GOOD.TXT"), "good");
  EXPECT_EQ(ReadAll("PACK.ZIP\\NESTED.7Z\\IN.TXT"), "inside");
  // The leading ".." parts of the member's path are dropped, so it appears at the top of the
  // archive's folder.
  EXPECT_EQ(ReadAll("PACK.ZIP\\UP.TXT"), "up");
  // The .ZIP name alone makes it a folder; with nothing readable inside, the folder is empty.
  EXPECT_THAT(List("JUNK.ZIP\\*.*", kAttrDirectory), ElementsAre("./", "../"));
  EXPECT_EQ(Open("PACK.ZIP").error(), Error::kAccessDenied);  // a folder now
}

// A member that is costly to unpack (a 7z one here) gives nothing at its
// tail until a program reads it from the start; then all of it.
TEST_F(DosFs, CostlyMembersAreUnpackedWhenReadFromTheStart) {
  // 3 + 200 + 5 = 208 bytes, so the seek to 128 before the end lands at 80, not at the start,
  // where a read would unpack the member.
  const std::string art = "art" + std::string(200, '.') + "SAUCE";
  File("pack.7z", archives::Make(archives::Format::kSevenZip, {{"a.ans", art}}));
  Start();
  const Result<int> h = Open("PACK.7Z\\A.ANS");
  ASSERT_TRUE(h);
  ASSERT_EQ(*Size(*h), art.size());
  char tail[128] = {};
  ASSERT_TRUE(Seek(*h, *Size(*h) - 128));
  EXPECT_EQ(*Read(*h, tail, sizeof tail), 0u);  // a description is not worth unpacking it
  ASSERT_TRUE(Seek(*h, 0));
  char head[3] = {};
  EXPECT_EQ(*Read(*h, head, 3), 3u);
  EXPECT_EQ(std::string(head, 3), "art");
  ASSERT_TRUE(Seek(*h, *Size(*h) - 5));
  EXPECT_EQ(*Read(*h, tail, sizeof tail), 5u);
  EXPECT_EQ(std::string(tail, 5), "SAUCE");
  EXPECT_EQ(Close(*h), Error::kNone);
}

// A description never runs a costly decoder, and the descriptions after one
// search share a budget of unpacking; a program's own reads get the bytes.
TEST_F(DosFs, DescriptionsUnpackOnlyWhatIsCheapWithinASearchsBudget) {
  File("pack.7z", archives::Make(archives::Format::kSevenZip, {{"a.gif", "GIF89a"}}));
  File("bombs.zip", archives::Bzip2ZipBomb(12, 64ull << 20, ".GIF"));
  Start();
  auto first_bytes = [](Result<int> h) {
    EXPECT_TRUE(h);
    if (!h) return std::string("error");
    char head[6] = {};
    // A failed read and a read of nothing both come out as an empty string.
    const std::uint32_t got = Read(*h, head, sizeof head).value_or(0);
    EXPECT_EQ(Close(*h), Error::kNone);
    return std::string(head, got);
  };
  EXPECT_EQ(first_bytes(OpenForDescription("PACK.7Z\\A.GIF")), "");
  EXPECT_EQ(first_bytes(Open("PACK.7Z\\A.GIF")), "GIF89a");

  const std::size_t budgeted = kDescriptionWork / archive::kBzip2StartWork;
  // The budget has to run out before the twelfth member, or the count below would prove nothing.
  ASSERT_LT(budgeted, 12u);
  // This search also starts the budget that the loop below uses up.
  const std::vector<std::string> bombs = List("BOMBS.ZIP\\*.*", 0);
  ASSERT_EQ(bombs.size(), 12u);
  std::size_t described = 0;
  for (const std::string& name : bombs)
    if (first_bytes(OpenForDescription("BOMBS.ZIP\\" + name)) == std::string(6, '\0')) ++described;
  EXPECT_EQ(described, budgeted);
  // An ordinary Open still gets the bytes of the last member after the budget is spent.
  EXPECT_EQ(first_bytes(Open("BOMBS.ZIP\\" + bombs.back())), std::string(6, '\0'));
  List("BOMBS.ZIP\\*.*", 0);  // a new search, a new budget
  EXPECT_EQ(first_bytes(OpenForDescription("BOMBS.ZIP\\" + bombs.back())), std::string(6, '\0'));
}

TEST_F(DosFs, MembersNotAsciiGetAliasesAndMembersPastTheLimitAreCounted) {
  File("names.zip",
       archives::Make(archives::Format::kZip,
                      {{"caf\xc3\xa9.ans", "c"}, {"\xe6\x97\xa5\xe6\x9c\xac.txt", "j"}},
                      "hdrcharset=UTF-8"));
  std::vector<archives::File> many;
  for (std::size_t i = 0; i < archive::kMemberLimit + 20; ++i)
    many.push_back({std::to_string(i), ""});
  File("many.tar", archives::Make(archives::Format::kTar, many));
  Start();
  // One underscore per character, not per byte: the second name has two characters in six bytes
  // and becomes two underscores.
  EXPECT_THAT(List("NAMES.ZIP\\*.*", 0), ElementsAre("CAF_~1.ANS", "__~1.TXT"));
  EXPECT_EQ(ReadAll("NAMES.ZIP\\CAF_~1.ANS"), "c");
  const std::vector<std::string> all = List("MANY.TAR\\*.*", 0);
  ASSERT_EQ(all.size(), archive::kMemberLimit + 20);
  // The 20 members past the limit still count in the listing, but the last shows a number in place
  // of its name and cannot be opened.
  EXPECT_EQ(all.back(), "~0000020");
  EXPECT_EQ(Open("MANY.TAR\\~0000020").error(), Error::kFileNotFound);
  EXPECT_EQ(List("MANY.TAR\\1*.*", 0).size(), 11111u);  // 1, 10-19, 100-199, ...: the listed ones
}

TEST_F(DosFs, ArchivesAsFilesWhenAskedAndPathLimits) {
  const std::string zip = archives::Make(archives::Format::kZip, {{"x.txt", "x"}});
  File("a.zip", zip);
  // "C:\" + 7 folders of 8 characters is 65 characters: no room for A.ZIP.
  std::string deep;
  for (int i = 0; i < 7; ++i) deep += std::string(8, static_cast<char>('a' + i)) + "/";
  File(deep + "a.zip", zip);
  config().archives_as_folders = false;
  Start();
  // A changed archives_as_folders needs a new Start(). With it off, the archive is an ordinary
  // file that can be read but not entered.
  EXPECT_THAT(List("*.*", kAttrDirectory), ElementsAre("A.ZIP", "AAAAAAAA/"));
  EXPECT_EQ(ReadAll("A.ZIP"), zip);
  EXPECT_EQ(ChangeDirectory("A.ZIP"), Error::kPathNotFound);
  config().archives_as_folders = true;
  Start();
  EXPECT_EQ(ReadAll("A.ZIP\\X.TXT"), "x");
  std::string dos_deep;
  for (int i = 0; i < 7; ++i) dos_deep += std::string(8, static_cast<char>('A' + i)) + "\\";
  EXPECT_EQ(ChangeDirectory(dos_deep), Error::kNone);
  // A.ZIP and its backslash would bring the 65 characters to 71, over the limit of 66.
  EXPECT_EQ(ChangeDirectory("A.ZIP"), Error::kPathNotFound);
}

TEST_F(DosFs, StartsInsideAnArchiveNamedAsTheWorkingDirectory) {
  File("packs/Pack 1.zip", archives::Make(archives::Format::kZip, archives::Sample()));
  // On the host this path leads through a file, so it is no real directory; the start has to find
  // the archive on the way and continue inside it.
  Start("packs/Pack 1.zip/art");
  EXPECT_EQ(Cwd(), "C:\\PACKS\\PACK1~1.ZIP\\ART");
  EXPECT_THAT(List("*.*", kAttrArchive), ElementsAre("BLUEMO~1.ANS", "LOGO.ASC"));
}

}  // namespace
}  // namespace pc::dos

namespace pc::dos {
namespace {

// What a window names: the file shown, in the folder it was opened from,
// else the current directory; a new machine shows none.
TEST_F(DosFs, TheShownPlaceIsTheFileShownElseTheCurrentDirectory) {
  Dir("art/sub");
  Start("art");
  EXPECT_EQ(ShownPlace(), "C:\\ART");
  // LOGO.ANS is not created in this test: the name is joined to the current directory without
  // looking for the file.
  SetShownFile("LOGO.ANS");
  EXPECT_EQ(ShownPlace(), "C:\\ART\\LOGO.ANS");
  ASSERT_EQ(ChangeDirectory("SUB"), Error::kNone);
  EXPECT_EQ(ShownPlace(), "C:\\ART\\LOGO.ANS") << "the file stays where it was opened";
  SetShownFile("");
  EXPECT_EQ(ShownPlace(), "C:\\ART\\SUB");
  ASSERT_EQ(ChangeDirectory("\\"), Error::kNone);
  SetShownFile("TOP.NFO");
  // The root already ends in a backslash, so no second one is added.
  EXPECT_EQ(ShownPlace(), "C:\\TOP.NFO");
  Init();
  EXPECT_EQ(ShownPlace(), "C:\\ART");
}

}  // namespace
}  // namespace pc::dos
