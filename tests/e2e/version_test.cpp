// Both programs tell the one version the build has.
#include <gtest/gtest.h>

#include <string>

#include "e2e.h"

#if defined(QB_INTRO_EXE) && defined(QB_PROJECT_VERSION)

namespace {

TEST(Version, BothProgramsTellTheProjectVersion) {
  e2e::Scratch cwd;
  for (const std::string exe : {QB_QUILLBEAM, QB_INTRO_EXE}) {
    SCOPED_TRACE(exe);
    const e2e::Result r = e2e::Run(exe, {"--version"}, "", cwd.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string name = exe.substr(exe.rfind('/') + 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), name + " " + QB_PROJECT_VERSION);
  }
}

}  // namespace

#endif
