// Failures look like failures: a non-zero exit code and, when the screen is
// not what the user watches, one line on standard error in the Linux form.
// A level of a chain that fails changes nothing for its caller; the quit key
// ends every level at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace {

TEST(Failures, EveryProgramSaysWhyOnStandardError) {
  struct Case {
    const char* name;
    vxtest::ScriptRun run;
    int exit_code;
    std::string standard_error;
  };
  const std::string too_long = "#OK#" + std::string(32670, ' ');
  const Case kCases[] = {
      {"a missing script", vxtest::ScriptRun().Arguments({"DEMO"}), 1,
       "veltrax: DEMO.VXC: No such file or directory\n"},
      {"a script too long", vxtest::ScriptRun(too_long), 1,
       "veltrax: DEMO.VXC: longer than the 32670 bytes a script holds\n"},
      {"a runtime error names its file", vxtest::ScriptRun("~OPEN NODIR\\OUT.TXT~"), 3,
       "veltrax: NODIR\\OUT.TXT: No such file or directory\n"},
      {"a runtime error without a file names its place", vxtest::ScriptRun("~APPEND <x>~"), 103,
       "veltrax: runtime error 103 at 0001:0006: file not open\n"},
      {"the keys end while a line is read", vxtest::ScriptRun("~GET A~"), 161,
       "veltrax: runtime error 161 at 0002:0001: device read fault\n"},
      {"vxsplit without a file", vxtest::ScriptRun().Program("vxsplit"), 2,
       "vxsplit: no linked-scripts file given (usage: vxsplit FILE)\n"},
      {"vxsplit on a missing file", vxtest::ScriptRun().Program("vxsplit").Arguments({"nope"}), 2,
       "vxsplit: nope.VXL: No such file or directory\n"},
      {"vxsplit refusing an entry",
       vxtest::ScriptRun().Program("vxsplit").File("DEMO.VXL", "%..\\EVIL%x|%OK%ok|").Arguments({"DEMO"}), 1,
       "vxsplit: ..\\EVIL.VXC: not written: the name leads outside the current directory\n"},
      {"vxconv without a script name", vxtest::ScriptRun().Program("vxconv").Arguments({"t.txt"}), 2,
       "vxconv: a text file and a script name are needed (usage: vxconv TEXT SCRIPT)\n"},
      {"vxconv on a missing text", vxtest::ScriptRun().Program("vxconv").Arguments({"missing.txt", "out.vxc"}), 1,
       "vxconv: missing.txt: No such file or directory\n"},
      {"a level that fails changes nothing for its caller", vxtest::ScriptRun("~CALL MISSING 7 X~#after#"), 0,
       "veltrax: MISSING.VXC: No such file or directory\n"},
      {"a script that ends well says nothing", vxtest::ScriptRun("#fine#"), 0, ""},
      {"--watch without a script", vxtest::ScriptRun().Arguments({"--watch"}), 2,
       "veltrax: usage: veltrax --watch SCRIPT [COLOUR]\n"},
      {"--watch with a word too many", vxtest::ScriptRun("#x#").Arguments({"--watch", "DEMO", "7", "X"}), 2,
       "veltrax: usage: veltrax --watch SCRIPT [COLOUR]\n"},
      {"--watch in a folder that is not there", vxtest::ScriptRun().Arguments({"--watch", "NODIR/DEMO"}), 1,
       "veltrax: NODIR: No such file or directory\n"},
      {"--watch headless ends as its run", vxtest::ScriptRun("#fine#").Arguments({"--watch", "DEMO", "7"}), 0, ""},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = c.run.Run();
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << "\n" << result.screen.Text();
    EXPECT_EQ(result.standard_error, c.standard_error) << c.name;
  }
}

TEST(Failures, TheQuitKeyEndsEveryLevelWithNothingLost) {
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .File("TOP.VXC", "~CALL MIDDLE 7 X~#top goes on#")
                                 .File("MIDDLE.VXC", "~OPEN MIDDLE.LOG~~APPEND <before>~~CALL INNER 7 X~#middle goes on#")
                                 .File("INNER.VXC", "~OPEN INNER.LOG~~APPEND <waiting>~~MORE~#inner goes on#")
                                 .Arguments({"TOP", "7", "X"})
                                 .Keys("\x1c" "more keys\r")
                                 .Run();
  EXPECT_EQ(result.exit_code, 128 + 3);
  std::string shown = result.screen.Text();
  EXPECT_EQ(shown.find("goes on"), std::string::npos) << shown;
  EXPECT_EQ(result.File("MIDDLE.LOG"), "before\r\n");
  EXPECT_EQ(result.File("INNER.LOG"), "waiting\r\n");
  EXPECT_EQ(result.standard_error, "");
}

}  // namespace
