// Start-up: arguments, colours, the prompt, the missing script, the closing
// screen and the exit codes. The information screen, the closing screen and
// the ~HALT~ screen are golden screens (golden_screens_test.cpp); here the
// other ways to them meet the same dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

// A run told by its name, and the text it must show.
struct Case {
  const char* name;
  vxtest::ScriptRun run;
  std::string shown = "";
};

vxtest::Screen GoldenDump(const std::string& name) {
  vxtest::Screen screen;
  EXPECT_TRUE(vxtest::ReadDump(vxtest::GoldenPath("screens/" + name + "/expected.dump"), &screen)) << name;
  return screen;
}

TEST(Startup, ColourArgument) {
  struct Colour {
    std::vector<std::string> arguments;
    uint8_t attribute;
  };
  const Colour kCases[] = {
      {{"DEMO", "14", "X"}, 0x0E},   {{"DEMO", "X", "X"}, 0x04},    {{"DEMO", "/LOAD", "10"}, 0x04},
      {{"DEMO", "10", "/LOAD"}, 0x0A}, {{"DEMO", "300", "X"}, 0x8C}, {{"DEMO", "$F", "X"}, 0x0F},
      {{"DEMO", "-1", "X"}, 0x8F},   {{"DEMO", "0", "X"}, 0x00},    {{"DEMO", "16", "X"}, 0x80},
  };
  for (const Colour& c : kCases) {
    vxtest::RunResult result = vxtest::ScriptRun("#Hi#").Arguments(c.arguments).Run();
    ASSERT_TRUE(result.has_screen) << c.arguments[1];
    EXPECT_EQ(result.screen.Row(1), "Hi") << c.arguments[1];
    EXPECT_EQ(result.screen.Attribute(1, 1), c.attribute) << c.arguments[1];
    EXPECT_EQ(result.exit_code, 0);
  }
}

// One or two words end on the closing screen, as the golden one has it (its
// script run with one word); a name typed at the prompt too. Three or more
// words end without it.
TEST(Startup, ClosingScreenWithOneOrTwoArgumentsOnly) {
  const vxtest::Screen closing = GoldenDump("closing");
  const Case kCases[] = {
      {"one word", vxtest::ScriptRun("#Hi#").Arguments({"DEMO"})},
      {"two words, the colour red as without it", vxtest::ScriptRun("#Hi#").Arguments({"DEMO", "4"})},
      {"a name typed at the prompt, as typed", vxtest::ScriptRun().File("DEMO", "#Hi#").Keys("DE\bEMO\r")},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = c.run.Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, closing), "") << c.name;
  }
  vxtest::RunResult five = vxtest::ScriptRun("#Hi#").Arguments({"DEMO", "14", "X", "more", "words"}).Run();
  EXPECT_EQ(
      vxtest::CompareScreens(five.screen, vxtest::ScreenExpectation{{{1, "Hi"}}, {{1, 1, 2, 0x0E}, {24, 1, 80, 0x0C}}}),
      "");
}

TEST(Startup, ScriptNameAndDefaultExtension) {
  struct Name {
    const char* argument;
    const char* file;  // the file that exists
    bool found;
    const char* shown;  // the name in the missing message
  };
  const Name kCases[] = {
      {"DEMO", "DEMO.VXC", true, ""},
      {"demo", "DEMO.VXC", true, ""},  // letter case does not matter
      {"DEMO.TXT", "DEMO.TXT", true, ""},
      {"DEMO.", "DEMO.", true, ""},
      {"DEMO", "DEMO", false, "DEMO.VXC"},
      {"DEMO.TXT", "DEMO.TXT.VXC", false, "DEMO.TXT"},
  };
  for (const Name& c : kCases) {
    vxtest::RunResult result = vxtest::ScriptRun().File(c.file, "#Found#").Arguments({c.argument, "7", "X"}).Run();
    ASSERT_TRUE(result.has_screen) << c.argument;
    EXPECT_EQ(result.screen.Row(1), c.found ? "Found" : std::string("Script ") + c.shown + " Missing")
        << c.argument;
    EXPECT_EQ(result.exit_code, c.found ? 0 : 1) << c.argument;
  }
  // The dots of a folder's part do not keep the default extension away.
  vxtest::RunResult in_folder =
      vxtest::ScriptRun().File("sub/DEMO.VXC", "#Found#").Arguments({"sub\\..\\sub\\DEMO", "7", "X"}).Run();
  EXPECT_EQ(in_folder.screen.Row(1), "Found");

  const std::string sixty_one(61, 'N');
  vxtest::RunResult long_name = vxtest::ScriptRun().Arguments({sixty_one, "7", "X"}).Run();
  EXPECT_EQ(long_name.screen.Row(1), "Script " + sixty_one + ".VX Missing");
}

// Missing, or typed at the prompt and missing: the message in light red on a
// screen cleared in it, and the run ends in failure.
TEST(Startup, MissingScript) {
  const Case kCases[] = {
      {"on the command line", vxtest::ScriptRun().Arguments({"DEMO"}), "Script DEMO.VXC Missing"},
      {"typed at the prompt: no extension added", vxtest::ScriptRun().File("DEMO.VXC", "#Hi#").Keys("DEMO\r"),
       "Script DEMO Missing"},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = c.run.Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, vxtest::ScreenExpectation{{{1, c.shown}}, {}, 0x0C, 1, 2}), "")
        << c.name;
  }
}

TEST(Startup, ExitCodes) {
  vxtest::RunResult broken = vxtest::ScriptRun().Keys("DE\x03").Run();
  EXPECT_EQ(broken.exit_code, 255);
  ASSERT_TRUE(broken.has_screen);
  EXPECT_EQ(broken.screen.Row(2), "DE^C");

  vxtest::RunResult ended = vxtest::ScriptRun().Keys("DEMO").Run();  // the input ends before Enter
  EXPECT_EQ(ended.exit_code, 161);
  ASSERT_TRUE(ended.has_screen);
  EXPECT_EQ(ended.screen.Row(2), "DEMORuntime error 161 at 0002:0001.");
}

}  // namespace
