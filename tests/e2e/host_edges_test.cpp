// Hostile hosts: files shorter than their size, folders that cannot be
// read, inputs and outputs that are not what they should be. Each case
// gives a defined exit status and, where the host speaks, one line naming
// the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;

// A file that reports 4,096 bytes and holds a few, as sysfs attributes do.
const fs::path kShortFile = "/sys/devices/system/cpu/possible";

struct Case {
  const char* name;
  // Prepares the scratch folder; returns the folder to start in.
  std::function<fs::path(const e2e::Scratch&)> setup;
  std::vector<std::string> args;
  std::string script;
  int status;
  std::string message;  // expected in standard error; empty: nothing is printed
  bool needs_short_file = false;
  bool unprivileged = false;
};

// Start-up and the scans, then Esc from the browser.
const std::string kBrowseAndLeave = "wait 2500\nkey Esc\nwait-exit 8000\n";
// A viewer opened from the command line, Esc from it and from the browser.
const std::string kViewAndLeave = "wait 3000\nkey Esc\nwait 1500\nkey Esc\nwait-exit 8000\n";

fs::path PackWithShortFiles(const e2e::Scratch& s) {
  s.Write("pack/SCENE.RIP", "!|1I0A0A00100SHORT.ICN|L00000505\r\n");
  for (const char* name : {"SHORT.TXT", "SHORT.ICN"})
    fs::create_symlink(kShortFile, s / "pack" / name);
  return s / "pack";
}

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
       fs::permissions(s.path(), fs::perms::all);
       fs::permissions(s / "pack", fs::perms::all);
       fs::permissions(s / "pack/locked", fs::perms::none);
       return s / "pack/locked";
     },
     {},
     kBrowseAndLeave,
     0,
     "quillbeam: warning: the working directory ",
     false,
     true},
};

class HostEdges : public ::testing::TestWithParam<Case> {};

TEST_P(HostEdges, DefinedOutcome) {
  const Case& c = GetParam();
  if (c.needs_short_file && !fs::exists(kShortFile)) GTEST_SKIP() << kShortFile << " is missing";
  e2e::Scratch scratch;
  const fs::path cwd = c.setup(scratch);
  const e2e::Result r = e2e::Run(QB_QUILLBEAM, c.args, c.script, cwd, c.unprivileged);
  fs::permissions(cwd, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.message.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostEdges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           std::string name;
                           for (const char* c = p.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
