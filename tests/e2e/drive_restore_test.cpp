// Working directories are put back at exit, across drives.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

TEST(DriveRestore, RemembersFirstVisitsAndEndsInTheStartDirectory) {
  e2e::Scratch c, d;
  e2e::fs::create_directories(c / "ART");
  e2e::fs::create_directories(d / "SUB");
  // List of C:\ART: A: B: C: D: .. ; of D:\: A: B: C: D: SUB ; of D:\SUB: A: B: C: D: ..
  e2e::Session s;
  s.Wait(2500);
  s.Key("Down", 3).Key("Enter").Wait(500);  // D:  (first visit: D:\)
  s.Key("Down", 4).Key("Enter").Wait(500);  // D:\SUB
  s.State("mid");
  s.Key("Down", 2).Key("Enter").Wait(500);  // C:  (first visit: C:\ART)
  s.Key("Esc").WaitExit(6000).State("end");
  auto r =
      s.Run({"--drive=C=" + c.path().string(), "--drive=D=" + d.path().string(), "--adlib=none"},
            c / "ART");
  ASSERT_EQ(r.status, 0) << r.err;
  auto mid = s.state("mid");
  EXPECT_EQ(mid["current_drive"].str(), "D");
  EXPECT_EQ(mid["current_directories"]["D"].str(), "D:\\SUB");
  auto end = s.state("end");
  EXPECT_EQ(end["current_drive"].str(), "C");
  EXPECT_EQ(end["current_directories"]["C"].str(), "C:\\ART");
  EXPECT_EQ(end["current_directories"]["D"].str(), "D:\\");
}

// A remembered directory removed while browsing: the closing screen is still
// drawn, and the status DOS gives is told on standard error.
TEST(DriveRestore, AVanishedDirectoryIsToldAtExit) {
  e2e::Scratch c, d;
  e2e::fs::create_directories(c / "ART");
  // D: and back to C:, which remembers C:\ART; a long wait while ART goes.
  e2e::Session s;
  s.Wait(2500).Key("Down", 3).Key("Enter").Wait(500);
  s.Key("Down", 3).Key("Enter").Wait(8000000).Key("Esc").WaitExit(8000);
  e2e::Conditions when;
  when.meanwhile = [&] { e2e::fs::remove_all(c / "ART"); };
  when.meanwhile_after_ms = 400;
  auto r =
      s.Run(QB_QUILLBEAM,
            {"--drive=C=" + c.path().string(), "--drive=D=" + d.path().string(), "--adlib=none"},
            c / "ART", when);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "quillbeam: Runtime error 3 (path not found)\n");
}

}  // namespace
