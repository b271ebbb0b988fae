// How host folders appear to the viewer as DOS drives: the start drive and
// directory, short names in the list, and what never shows up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e.h"

namespace {

using e2e::TextAt;

struct Seen {
  e2e::Result result;
  std::string first, last;  // the list at start and after End
  e2e::Json state;
};

// Starts the viewer in `cwd`, looks at the list, goes to its end and quits.
Seen StartIn(const std::vector<std::string>& drives, const e2e::fs::path& cwd) {
  std::vector<std::string> args = drives;
  args.push_back("--adlib=none");
  e2e::Session s;
  s.Wait(2000).Text("first").State("state").Key("End").Wait(300).Text("last");
  s.Key("Esc").WaitExit(5000);
  Seen r;
  r.result = s.Run(args, cwd);
  r.first = s.text("first");
  r.last = s.text("last");
  if (r.result.status == 0) r.state = s.state("state");
  return r;
}

TEST(DosDrives, DeepestMappingIsTheStartDriveAndNamesAreShort) {
  e2e::Scratch host;
  const std::string pack = "packs/Acid Pack 96/";
  for (const char* name : {"longname-file.ans", "ART.ANS", "Art.ans", ".listing"})
    host.Write(pack + name, "x");
  ASSERT_EQ(mkfifo((host / (pack + "pipe")).c_str(), 0644), 0);
  Seen r = StartIn({"--drive=C=" + host.path().string(), "--drive=E=" + (host / "packs").string()},
                   host / pack);
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.state["current_drive"].str(), "E");
  EXPECT_EQ(r.state["current_directories"]["E"].str(), "E:\\ACIDPA~1");
  EXPECT_EQ(r.state["current_directories"]["C"].str(), "C:\\");
  // Drives A: to E:, "..", then the files in host byte order; no dotfile, no FIFO.
  const char* rows[] = {"A:", "B:", "C:", "D:", "E:", "..", "ART.ANS", "ART~1.ANS", "LONGNA~1.ANS"};
  auto padded = [](std::string name) { return name.append(13 - name.size(), ' '); };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TextAt(r.first, 18 + i, 6, 13), padded(rows[i])) << i;
  for (int i = 3; i < 9; ++i) EXPECT_EQ(TextAt(r.last, 15 + i, 6, 13), padded(rows[i])) << i;
}

TEST(DosDrives, TooDeepAWorkingDirectoryStartsAtTheDeepestThatFits) {
  e2e::Scratch host;
  std::string deep, fits = "C:";
  for (int i = 0; i < 8; ++i) {
    std::string part(8, static_cast<char>('a' + i));
    deep += part + "/";
    if (i < 7) fits += "\\" + std::string(8, static_cast<char>('A' + i));
  }
  e2e::fs::create_directories(host / deep);
  Seen r = StartIn({"--drive=C=" + host.path().string()}, host / deep);
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.state["current_directories"]["C"].str(), fits);
  EXPECT_NE(r.result.err.find(fits), std::string::npos) << r.result.err;
}

}  // namespace
