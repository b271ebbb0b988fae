// Hostile hosts: files shorter than their size, folders that cannot be
// read, inputs and outputs that are not what they should be. Each case
// gives a defined exit status and, where the host speaks, one line naming
// the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e.h"
#include "frontend/rooms.h"
#include "pc/dos/archive.h"
#include "pc/dos/archive_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace archives = pc::archive::test_support;

// A file that reports 4,096 bytes and holds a few, as sysfs attributes do.
const fs::path kShortFile = "/sys/devices/system/cpu/possible";

// One row of kCases, run by DefinedOutcome. The defaults describe a quiet success: status 0, empty
// standard error, no time or memory bound. The order of the fields matters twice over: the older
// rows fill them by position, so a field inserted before `exe` shifts their values, and the rows
// with designated initializers must name fields in this order to compile.
struct Case {
  // Also becomes the test's name, with each character that is not a letter or digit turned into
  // '_', so two names that differ only in punctuation would clash.
  const char* name = "";
  // Prepares the scratch folder; returns the folder to start in.
  std::function<fs::path(const e2e::Scratch&)> setup = nullptr;
  std::vector<std::string> args = {};
  std::string script = "";
  int status = 0;
  std::string message = "";  // expected in standard error; empty: nothing is printed
  // The row is skipped on a host without kShortFile.
  bool needs_short_file = false;
  // Either this or conditions.unprivileged is enough, as the test ORs them. Rows that rely on file
  // permissions need it, because root reads a file of mode 000 all the same.
  bool unprivileged = false;
  // Looks at what the run left behind, when that matters.
  std::function<void(const e2e::Scratch&)> check = nullptr;
  // A positional row reaches this field only by spelling out each one before it, as the intro's
  // row does with false, false, nullptr.
  std::string exe = QB_QUILLBEAM;
  // The test works on a copy in which it overwrites measures_memory from max_rss_mib and, with
  // own_settings, config_home; setting measures_memory here has no effect.
  e2e::Conditions conditions = {};
  std::string mentions = "";  // also somewhere in standard error
  // Bounds of the run (0: none): real seconds and peak resident MiB.
  double max_seconds = 0;
  // Given as for a plain build; RssBoundKib widens it under AddressSanitizer. A value above 0 also
  // turns on measures_memory for the run.
  long max_rss_mib = 0;
  // The settings file is made by `setup` in s / "config/quillbeam".
  bool own_settings = false;
  bool needs_recorder = false;  // the build's recorder module
};

// The lines of a script the cases run; a dump in one goes where the case's
// check looks for it, in the folder the run starts in.
std::string Lines(const e2e::Session& s) { return s.script(); }

// Start-up and the scans, then Esc from the browser.
const std::string kBrowseAndLeave = Lines(e2e::Session().Wait(2500).Key("Esc").WaitExit(8000));
// A viewer opened from the command line, Esc from it and from the browser.
const std::string kViewAndLeave =
    Lines(e2e::Session().Wait(3000).Key("Esc").Wait(1500).Key("Esc").WaitExit(8000));

// The scene names SHORT.ICN in its 1I command, so opening SCENE.RIP leads to the short icon, which
// lies in the same folder.
fs::path PackWithShortFiles(const e2e::Scratch& s) {
  s.Write("pack/SCENE.RIP", "!|1I0A0A00100SHORT.ICN|L00000505\r\n");
  for (const char* name : {"SHORT.TXT", "SHORT.ICN"})
    fs::create_symlink(kShortFile, s / "pack" / name);
  return s / "pack";
}

fs::path Empty(const e2e::Scratch& s) { return s.path(); }

// RecordingKept compares the whole file with this same string, so the two must change together.
fs::path WithRecording(const e2e::Scratch& s) {
  s.Write("old.wav", "an earlier recording");
  return s.path();
}
void RecordingKept(const e2e::Scratch& s) {
  EXPECT_EQ(e2e::ReadFile(s / "old.wav"), "an earlier recording");
}

// A folder holding one small text file, and beside it (outputs never go
// over a file of the start folder) an earlier output of each kind.
std::string ArtText() {
  std::string art;
  // The text depends on i alone, so ArtKept can build it again and compare it byte for byte. The
  // lines begin with 0, 7919, 15838 and so on up to 308841.
  for (int i = 0; i < 40; ++i) art += std::to_string(i * 7919) + " Hello, world of text art\r\n";
  return art;
}
fs::path WithOldOutputs(const e2e::Scratch& s) {
  s.Write("ART.ASC", ArtText());
  for (const char* name : {"out/old.png", "out/old.wav", "out/old.mkv"})
    s.Write(name, "an earlier output");
  return s.path();
}
// Checks the contents of the old outputs and that nothing else stayed beside them: a run that
// writes a temporary file and leaves it there makes the count 4 instead of 3. The list of names
// has to match the one in WithOldOutputs.
void OldOutputsKept(const e2e::Scratch& s) {
  for (const char* name : {"out/old.png", "out/old.wav", "out/old.mkv"})
    EXPECT_EQ(e2e::ReadFile(s / name), "an earlier output") << name;
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(s / "out")) ++entries;
  EXPECT_EQ(entries, 3u) << "a temporary was left";
}
void ArtKept(const e2e::Scratch& s) { EXPECT_EQ(e2e::ReadFile(s / "ART.ASC"), ArtText()); }

// Outputs fail their writes past 2 KiB, as on a full disk (the messages
// stay shorter).
e2e::Conditions FullDisk() {
  e2e::Conditions c;
  // The limit fails a write with EFBIG, not ENOSPC, which is why the rows for the PNG and WAV
  // outputs expect "File too large".
  c.file_size_limit = 2048;
  return c;
}

// The settings file made into `kind` by a setup.
fs::path Settings(const e2e::Scratch& s) { return s / "config/quillbeam/config"; }
// Opening a pipe for reading normally blocks until a writer comes, and none does here. The rows
// that use it therefore bound the run's time as well as its status.
fs::path SettingsPipe(const e2e::Scratch& s) {
  fs::create_directories(Settings(s).parent_path());
  mkfifo(Settings(s).c_str(), 0600);
  return s.path();
}
// /dev/zero never reaches an end of file, so reading the settings whole would go on and fill
// memory; the row bounds both seconds and resident size.
fs::path SettingsDevice(const e2e::Scratch& s) {
  fs::create_directories(Settings(s).parent_path());
  fs::create_symlink("/dev/zero", Settings(s));
  return s.path();
}
fs::path SettingsLoop(const e2e::Scratch& s) {
  fs::create_directories(Settings(s).parent_path());
  // The target of a relative link is looked up from the link's own folder, so "config" here is the
  // link itself and resolving it fails with ELOOP.
  fs::create_symlink("config", Settings(s));
  return s.path();
}
fs::path APipe(const e2e::Scratch& s) {
  mkfifo((s / "fifo").c_str(), 0600);
  return s.path();
}

// The characters of a dump-text file.
std::string ScreenText(const fs::path& dump) {
  const std::string bytes = e2e::ReadFile(dump);
  std::string text;
  // A cell is two bytes, the character and then its attribute, so steps of 2 from 0 pick the
  // characters: 'A' 0x07 'B' 0x07 gives "AB". No line breaks are put in, so a search can also
  // match across the end of a row.
  for (std::size_t i = 0; i < bytes.size(); i += 2) text += bytes[i];
  return text;
}

// Starts the run in the folder that holds the archive, so a row can name it without a path.
fs::path InArchive(const e2e::Scratch& s, const std::string& name, const std::string& bytes) {
  s.Write(name, bytes);
  return s.path();
}

// The rows use kBrowseAndLeave, kViewAndLeave and kShortFile while they are built. Objects at
// namespace scope in one file are initialized in the order of their definitions, so those must
// stay above this table.
const Case kCases[] = {
    {"a short file in the list", PackWithShortFiles, {}, kBrowseAndLeave, 0, "", true},
    {"a short file in the text viewer",
     PackWithShortFiles,
     {"SHORT.TXT"},
     kViewAndLeave,
     0,
     "",
     true},
    {"a short icon in a scene", PackWithShortFiles, {"SCENE.RIP"}, kViewAndLeave, 0, "", true},
    {"an unreadable start folder",
     [](const e2e::Scratch& s) {
       s.Write("pack/locked/ART.ANS", "x");
       // The run drops to another user, who must be able to pass through both parent folders; only
       // the innermost one is meant to refuse.
       fs::permissions(s.path(), fs::perms::all);
       fs::permissions(s / "pack", fs::perms::all);
       // Comes last, since the file inside has to be written while the folder is still open.
       // DefinedOutcome gives the owner's rights back after the run.
       fs::permissions(s / "pack/locked", fs::perms::none);
       return s / "pack/locked";
     },
     {},
     kBrowseAndLeave,
     0,
     "quillbeam: warning: the working directory ",
     false,
     true},
    {"the script is a folder", Empty, {"--script=."}, "", 66, "quillbeam: cannot read script ."},
    {"a bad script leaves an existing recording",
     WithRecording,
     {"--audio-out=old.wav", "--script=missing.txt"},
     "",
     66,
     "quillbeam: cannot read script missing.txt",
     false,
     false,
     RecordingKept},
    {"a start path DOS cannot name leaves an existing recording",
     [](const e2e::Scratch& sc) {
       // The folder exists, so the refusal with status 64 is about its name and not about a
       // missing path, which would be 66.
       fs::create_directories(sc / ".hidden");
       return WithRecording(sc);
     },
     {"--audio-out=old.wav", "--opl-log=old.wav", ".hidden"},
     Lines(e2e::Session().Wait(100)),
     64,
     "quillbeam: .hidden",
     false,
     false,
     RecordingKept},
    {"a script error leaves an existing recording",
     WithRecording,
     {"--audio-out=old.wav"},
     Lines(e2e::Session().Line("wait x")),
     65,
     "quillbeam: script line 1",
     false,
     false,
     RecordingKept},
    {"the recording in a missing folder",
     Empty,
     {"--audio-out=no/such/a.wav"},
     kBrowseAndLeave,
     73,
     "quillbeam: cannot create no/such/a.wav"},
    {"the recording on a full disk",
     Empty,
     {"--audio-out=/dev/full"},
     kBrowseAndLeave,
     74,
     "quillbeam: cannot write /dev/full"},
    {"the OPL log in a missing folder",
     Empty,
     {"--opl-log=no/such/opl.log"},
     kBrowseAndLeave,
     73,
     "quillbeam: cannot create the OPL log no/such/opl.log"},
    {"the OPL log on a full disk",
     Empty,
     {"--opl-log=/dev/full"},
     kBrowseAndLeave,
     74,
     "quillbeam: cannot write the OPL log /dev/full"},
    {"a scale with a unit", Empty, {"--scale=2x"}, kBrowseAndLeave, 64, "quillbeam: "},
    {"a fractional scale", Empty, {"--scale=3.9"}, kBrowseAndLeave, 64, "quillbeam: "},
    {"a scale past 32 bits", Empty, {"--scale=4294967298"}, kBrowseAndLeave, 64, "quillbeam: "},
    {.name = "settings that are a pipe",
     .setup = SettingsPipe,
     .status = 78,
     .message = "quillbeam: ",
     .mentions = "cannot read: not a regular file",
     .max_seconds = 5,
     .own_settings = true},
    {.name = "settings that are an endless device",
     .setup = SettingsDevice,
     .status = 78,
     .message = "quillbeam: ",
     .mentions = "cannot read: not a regular file",
     .max_seconds = 5,
     .max_rss_mib = 64,
     .own_settings = true},
    // --version answers whatever the settings file is.
    {.name = "the version beside settings that are a pipe",
     .setup = SettingsPipe,
     .args = {"--version"},
     .status = 0,
     .max_seconds = 5,
     .own_settings = true},
    {.name = "settings that are a link loop",
     .setup = SettingsLoop,
     .status = 78,
     .message = "quillbeam: ",
     .mentions = "cannot read: Too many levels of symbolic links",
     .own_settings = true},
    {.name = "the script is a pipe",
     .setup = APipe,
     .args = {"--script=fifo"},
     .status = 66,
     .message = "quillbeam: cannot read script fifo: not a regular file",
     .max_seconds = 5},
    {.name = "the script is an endless device",
     .setup = Empty,
     .args = {"--script=/dev/zero"},
     .status = 66,
     .message = "quillbeam: cannot read script /dev/zero: not a regular file",
     .max_seconds = 5,
     .max_rss_mib = 64},
    {.name = "a recording larger than the encoders take",
     .setup = Empty,
     .args = {"--record=big.mkv", "--record-size=8192x8192"},
     .status = 64,
     .message = "quillbeam: --record-size needs WIDTHxHEIGHT",
     .max_seconds = 5},
    {.name = "an export on a full disk keeps the old picture",
     .setup = WithOldOutputs,
     .args = {"--export=out/old.png", "ART.ASC"},
     .status = 74,
     .message = "quillbeam: cannot write out/old.png: File too large",
     .check = OldOutputsKept,
     .conditions = FullDisk()},
    {.name = "a screenshot on a full disk keeps the old picture",
     .setup = WithOldOutputs,
     .script = Lines(e2e::Session().Wait(500).Line("screenshot out/old.png")),
     .status = 74,
     .message = "quillbeam: script line 2 (screenshot): cannot write out/old.png: File too large",
     .check = OldOutputsKept,
     .conditions = FullDisk()},
    {.name = "a recording on a full disk keeps the old one",
     .setup = WithOldOutputs,
     .args = {"--audio-out=out/old.wav"},
     .script = kBrowseAndLeave,
     .status = 74,
     .message = "quillbeam: cannot write out/old.wav: File too large",
     .check = OldOutputsKept,
     .conditions = FullDisk()},
    {.name = "a video on a full disk keeps the old one",
     .setup = WithOldOutputs,
     .args = {"--record=out/old.mkv"},
     .script = kBrowseAndLeave,
     .status = 74,
     .message = "quillbeam: cannot write out/old.mkv",
     .check = OldOutputsKept,
     .conditions = FullDisk(),
     .needs_recorder = true},
    {.name = "an archive of bzip2 bombs lists at once",
     .setup =
         [](const e2e::Scratch& s) {
           // 64ull << 20 is 64 MiB. The script only waits in the browser and leaves without
           // opening an entry, so the row's bounds measure the listing alone.
           return InArchive(s, "bombs.zip", archives::Bzip2ZipBomb(512, 64ull << 20));
         },
     .args = {"bombs.zip"},
     .script = kBrowseAndLeave,
     .max_seconds = 8,
     .max_rss_mib = 200},
    // A picture's description comes from its first bytes, which bzip2 gives
    // only after a whole block: the listing's budget ends those reads.
    {.name = "an archive of bzip2 bombs named as pictures lists at once",
     .setup =
         [](const e2e::Scratch& s) {
           // The first argument is eight times that of the row before, yet the run gets half the
           // time: 4 seconds instead of 8.
           return InArchive(s, "bombs.zip", archives::Bzip2ZipBomb(4096, 64ull << 20, ".GIF"));
         },
     .args = {"bombs.zip"},
     .script = kBrowseAndLeave,
     .max_seconds = 4,
     .max_rss_mib = 200},
    {.name = "a tar member that declares 64 GiB is skipped only so long",
     .setup =
         [](const e2e::Scratch& s) {
           // The suffix keeps the shift in 64 bits: 64ull << 30 is 68,719,476,736, which a 32-bit
           // int cannot hold.
           return InArchive(s, "huge.tbz", archives::TarBz2Bomb("x", 64ull << 30, 8ull << 30));
         },
     .args = {"huge.tbz"},
     .script = kBrowseAndLeave,
     .max_seconds = 8},
    {.name = "members named in UTF-8 are listed with aliases",
     .setup =
         [](const e2e::Scratch& s) {
           // The names are an e with an acute accent after "caf" (two bytes in UTF-8) and a single
           // CJK character (three bytes).
           return InArchive(s, "names.zip",
                            archives::Make(archives::Format::kZip,
                                           {{"caf\xc3\xa9.ans", "c"}, {"\xe6\x97\xa5.txt", "j"}},
                                           "hdrcharset=UTF-8"));
         },
     .args = {"names.zip"},
     .script = Lines(e2e::Session().Wait(2500).Line("dump-text t.bin").Key("Esc").WaitExit(8000)),
     .check =
         [](const e2e::Scratch& s) {
           const std::string text = ScreenText(s / "t.bin");
           // The accented letter takes two bytes but gives one underscore, since "CAF_~1" leaves
           // room for no second. The next search is looser: it would also match the end of a name
           // with more underscores.
           EXPECT_NE(text.find("CAF_~1.ANS"), std::string::npos);
           EXPECT_NE(text.find("_~1.TXT"), std::string::npos);
         }},
    {.name = "an unreadable file opened ends with the run-time error shown",
     .setup =
         [](const e2e::Scratch& s) {
           s.Write("LOCKED.ANS", "x");
           // The unprivileged process needs more than a way in: its script writes t.bin into this
           // folder, so the folder must be writable for it too.
           fs::permissions(s.path(), fs::perms::all);
           fs::permissions(s / "LOCKED.ANS", fs::perms::none);
           return s.path();
         },
     .args = {"LOCKED.ANS"},
     .script = Lines(e2e::Session().WaitExit(8000).Line("dump-text t.bin")),
     .status = 5,
     .message = "quillbeam: Runtime error 5 (file access denied)",
     .unprivileged = true,
     .check =
         [](const e2e::Scratch& s) {
           // The script dumps the screen after wait-exit, so this is the text left once the
           // program has ended; the same error is expected on standard error.
           EXPECT_NE(ScreenText(s / "t.bin").find("Runtime error 5"), std::string::npos);
         }},
    {.name = "a member over the cap ends with the run-time error",
     .setup =
         [](const e2e::Scratch& s) {
           // One byte past the cap is the smallest size that must be refused, and the row follows
           // kMemberCap if that changes.
           return InArchive(s, "big.zip", archives::Zeros("BIG.ANS", pc::archive::kMemberCap + 1));
         },
     .args = {"big.zip"},
     .script = Lines(e2e::Session().Wait(2500).Key("End").Wait(100).Key("Enter").WaitExit(8000)),
     .status = 5,
     .message = "quillbeam: Runtime error 5 (file access denied)"},
    {.name = "an output naming the file viewed",
     .setup = WithOldOutputs,
     .args = {"--audio-out=ART.ASC", "ART.ASC"},
     .status = 64,
     .message = "quillbeam: --audio-out=ART.ASC is an input; it is never overwritten",
     .check = ArtKept},
    {.name = "an output that is a hard link to a file of the start folder",
     .setup =
         [](const e2e::Scratch& s) {
           // Creates both ART.ASC and the out folder, which the link below needs.
           WithOldOutputs(s);
           // The two names share one inode and have no path in common, so comparing paths would
           // not reveal the clash. ART.ASC is not on the command line either: lying in the start
           // folder is enough to make it an input.
           fs::create_hard_link(s / "ART.ASC", s / "out/link.log");
           return s.path();
         },
     .args = {"--opl-log=out/link.log"},
     .status = 64,
     .message = "quillbeam: --opl-log=out/link.log is an input; it is never overwritten",
     .check = ArtKept},
    {.name = "an output that is a symbolic link to the file viewed",
     .setup =
         [](const e2e::Scratch& s) {
           WithOldOutputs(s);
           // The target is relative to the out folder, where the link lies, so it leads to ART.ASC
           // in the start folder.
           fs::create_symlink("../ART.ASC", s / "out/art.mkv");
           return s.path();
         },
     .args = {"--record=out/art.mkv", "ART.ASC"},
     .status = 64,
     .message = "quillbeam: --record=out/art.mkv is an input; it is never overwritten",
     .check = ArtKept},
    {.name = "a screenshot naming the file viewed",
     .setup = WithOldOutputs,
     .args = {"ART.ASC"},
     .script = Lines(e2e::Session().Wait(500).Line("screenshot ART.ASC")),
     .status = 64,
     .message =
         "quillbeam: script line 2 (screenshot) ART.ASC is an input; it is never overwritten",
     .check = ArtKept},
    {.name = "two outputs naming one file",
     .setup = WithOldOutputs,
     .args = {"--audio-out=out/a.wav", "--opl-log=out/../out/a.wav"},
     .status = 64,
     .message = "quillbeam: --opl-log=out/../out/a.wav is the same file as --audio-out=out/a.wav"},
    {.name = "a start path that is a link loop",
     .setup =
         [](const e2e::Scratch& s) {
           // The link's target is its own name, so following it never ends at a file or folder.
           fs::create_symlink("loop", s / "loop");
           return s.path();
         },
     .args = {"loop"},
     .script = kBrowseAndLeave,
     .status = 66,  // a start path that leads nowhere ends the run, as one that names nothing
     .message = "quillbeam: loop: too many levels of symbolic links"},
    {.name = "a font path that names no folder",
     .setup = Empty,
     .args = {"--font-path=/nonexistent"},
     .script = kBrowseAndLeave,
     .message = "quillbeam: warning: --font-path=/nonexistent names no folder"},
#ifdef QB_INTRO_EXE
    {"the intro's script errors",
     Empty,
     {},
     Lines(e2e::Session().Wait(10).Key("Nope")),
     65,
     "quillbeam-intro: script line 2",
     false,
     false,
     nullptr,
     QB_INTRO_EXE},
#endif
};

class HostEdges : public ::testing::TestWithParam<Case> {};

// Runs one row: skips it if the host or build lacks what it needs, prepares the folder, runs the
// program, then looks at status, bounds, files and standard error. The checks are EXPECTs, so one
// failure still lets the others report.
TEST_P(HostEdges, DefinedOutcome) {
  const Case& c = GetParam();
  if (c.needs_short_file && !fs::exists(kShortFile)) GTEST_SKIP() << kShortFile << " is missing";
  if (c.needs_recorder && !frontend::rooms::kRecorder) GTEST_SKIP() << "built without the recorder";
  // Declared before the run and alive to the end of the test, because `check` reads files in it;
  // its destructor removes the folder.
  e2e::Scratch scratch;
  const fs::path cwd = c.setup(scratch);
  e2e::Conditions conditions = c.conditions;
  conditions.unprivileged = conditions.unprivileged || c.unprivileged;
  conditions.measures_memory = c.max_rss_mib > 0;
  // The settings are then read from quillbeam/config below this folder, where Settings() puts
  // them. Otherwise config_home stays as the row has it, and empty means a folder with no
  // settings.
  if (c.own_settings) conditions.config_home = scratch / "config";
  const e2e::Result r = e2e::Run(c.exe, c.args, c.script, cwd, conditions);
  // A setup may have taken all rights from the start folder. Adding the owner's turns mode 000
  // into 700, so that the folder can be read and removed again; `add` leaves the other bits as
  // they are.
  fs::permissions(cwd, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.max_seconds > 0) {
    EXPECT_LT(r.seconds, c.max_seconds);
  }
  if (c.max_rss_mib > 0) {
    // A bound of 64 MiB is 65,536 KiB in a plain build; under AddressSanitizer it is doubled and
    // the 16 MiB quarantine added, which makes 144 MiB.
    EXPECT_LT(r.peak_rss_kib, e2e::RssBoundKib(c.max_rss_mib));
  }
  if (!c.mentions.empty()) {
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
  // An empty std::function throws when called, so rows without a check must be passed over.
  if (c.check) c.check(scratch);
  if (c.message.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test: "quillbeam: " accepts any message that opens with the program's name.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    // The first line break must be the last byte: "ab\n" gives 2 and 2, while "a\nb\n" gives 1 and
    // 3. On empty output both sides wrap to the same largest value and agree, so it is the prefix
    // test above that catches a missing message.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

// The function below names each test after its row, so a failure shows which case broke and a
// filter can pick one.
INSTANTIATE_TEST_SUITE_P(Table, HostEdges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           std::string name;
                           // GoogleTest takes only ASCII letters, digits and underscores in these
                           // names: "a scale with a unit" becomes "a_scale_with_a_unit". The cast
                           // is needed because isalnum is undefined for negative values, which a
                           // plain char can hold.
                           for (const char* c = p.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
