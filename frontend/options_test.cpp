// The host option table: what each option accepts and where it lands.
#include "frontend/options.h"

#include <gtest/gtest.h>

namespace {

using frontend::HostOptions;
using frontend::ParseHostOption;

TEST(HostOptions, GoodValuesLandInTheirSettings) {
  HostOptions o;
  for (const char* arg :
       {"--fullscreen", "--frontend=terminal", "--terminal-graphics=sixel", "--scale=16",
        "--script=-", "--audio-out=a.wav", "--opl-log=o.log", "--font-path=x", "--font-path=y",
        "--mod-quality=hifi", "--adlib=none", "--soundblaster=none", "--vesa=none", "--adapter=ega",
        "--drive=d=/", "--scaling=smooth", "--help", "--version", "--frame-stats"})
    EXPECT_EQ(ParseHostOption(arg, o), "") << arg;
  EXPECT_TRUE(o.sdl.fullscreen && o.sdl.frame_stats && o.help && o.version);
  EXPECT_EQ(o.frontend, "terminal");
  EXPECT_EQ(o.terminal.graphics, "sixel");
  EXPECT_EQ(o.sdl.scale, 16);
  EXPECT_EQ(o.sdl.scaling, frontend::Scaling::Smooth);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.audio_out, "a.wav");
  EXPECT_EQ(o.opl_log, "o.log");
  EXPECT_EQ(o.machine.font_path.size(), 2u);
  EXPECT_TRUE(o.machine.mod_hifi);
  EXPECT_FALSE(o.machine.adlib || o.machine.soundblaster || o.machine.vesa);
  EXPECT_EQ(o.machine.adapter, pc::Adapter::Ega);
  ASSERT_TRUE(o.machine.drives[3].has_value());
  EXPECT_EQ(*o.machine.drives[3], "/");
}

TEST(HostOptions, MistakesAreOneLineNamingTheOption) {
  struct Case {
    const char* arg;
    const char* names;  // what the message must mention
  };
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--scale", "--scale"},
      {"--scale=", "--scale"},
      {"--scale=0", "--scale"},
      {"--scale=17", "--scale"},
      {"--scale=2x", "--scale"},
      {"--scale=3.9", "--scale"},
      {"--scale=+2", "--scale"},
      {"--scale= 2", "--scale"},
      {"--scale=-1", "--scale"},
      {"--scale=4294967298", "--scale"},
      {"--scale=0000000000002", "--scale"},
      {"--adlib=maybe", "--adlib"},
      {"--scaling=blurry", "--scaling"},
      {"--adlib=Emulated", "--adlib"},
      {"--frontend=teletext", "--frontend"},
      {"--frontend=auto|sdl", "--frontend"},
      {"--help=yes", "--help"},
      {"--fullscreen=1", "--fullscreen"},
      {"--script=", "--script"},
      {"--drive=1=/", "--drive"},
      {"--drive=Q", "--drive"},
      {"--drive=Q=/nonexistent/x", "--drive"},
      {"--Scale=2", "--Scale"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    const std::string error = ParseHostOption(c.arg, o);
    EXPECT_NE(error.find(c.names), std::string::npos) << c.arg << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.arg;
    EXPECT_EQ(o.sdl.scale, 0) << c.arg;  // nothing half-applied
  }
}

}  // namespace
