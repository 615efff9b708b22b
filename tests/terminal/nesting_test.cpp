// Chains of scripts and programs on a real terminal: keys reach the innermost
// program, Ctrl-C ends only it, and every level finds the terminal as it should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

TEST(TerminalNesting, KeysReachTheChildAndCtrlCEndsOnlyIt) {
  REQUIRE_TMUX();
  // A child's loading line takes row 24, so the parent shows what it got at the end.
  vxtest::ScriptRun chain =
      vxtest::ScriptRun()
          .File("MAIN.VXC", "#main#@~CALL CHILD 7 X~~GET A~~CALL CHILD 7 X~~GET B~#again #~USE B~~USE A~")
          .File("CHILD.VXC", "~GET C~#child got #~USE C~")
          .Arguments({"MAIN", "7", "X"});
  vxtest::Tmux terminal;
  terminal.RunAndHold(chain.Prepare(), chain.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("main"));
  terminal.Type("first", true);  // the child is waiting: the line is its own
  ASSERT_TRUE(terminal.WaitForText("child got first")) << terminal.Capture();
  terminal.Type("second", true);
  // The second child ends by Ctrl-C; the parent goes on and still takes keys.
  terminal.Type("xy");
  ASSERT_TRUE(terminal.WaitForText("xy"));
  terminal.Keys({"C-c"});
  ASSERT_TRUE(terminal.WaitForText("xy^C")) << terminal.Capture();
  terminal.Type("third", true);
  EXPECT_EQ(terminal.WaitForExit(), 0);
  std::string screen = terminal.Capture();
  EXPECT_NE(screen.find("again third\nsecond"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("child got xy"), std::string::npos) << screen;
  std::string stty = terminal.SttyAfterExit();
  for (const char* flag : {"icanon", "echo", "opost", "icrnl", "isig"}) EXPECT_TRUE(vxtest::SttyFlagSet(stty, flag)) << flag;
  EXPECT_TRUE(terminal.CursorVisible());
}

TEST(TerminalNesting, ProgramsFindTheTerminalInItsOwnModeAndTheScriptGoesOnBelowTheirOutput) {
  REQUIRE_TMUX();
  vxtest::ScriptRun chain = vxtest::ScriptRun()
                                .File("mode.sh", "#!/bin/sh\nstty -a > mode.txt\necho program line\n")
                                .File("MAIN.VXC", "#top#~CALL CHILD 7 X~~GET A~#typed #~USE A~")
                                .File("CHILD.VXC", "#child #~RUN mode.sh~#after program#")
                                .Arguments({"MAIN", "7", "X"});
  std::string directory = chain.Prepare();
  chmod((directory + "/mode.sh").c_str(), 0755);
  vxtest::Tmux terminal;
  terminal.RunAndHold(directory, chain.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("after program"));
  std::string mode = vxtest::ReadFile(directory + "/mode.txt");
  for (const char* flag : {"icanon", "echo", "opost", "icrnl"}) EXPECT_TRUE(vxtest::SttyFlagSet(mode, flag)) << flag << mode;
  std::string screen = terminal.Capture();
  // The program wrote after "child ", the script went on where its cursor was.
  EXPECT_NE(screen.find("child program line\nafter program"), std::string::npos) << screen;
  terminal.Type("abc", true);  // raw again: the terminal itself echoes nothing
  EXPECT_EQ(terminal.WaitForExit(), 0);
  screen = terminal.Capture();
  EXPECT_NE(screen.find("typed abc"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("aabbcc"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("abcabc"), std::string::npos) << screen;
}

}  // namespace
