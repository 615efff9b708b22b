// A Linux user's first hour, on a real terminal: one key press answers one
// prompt, a small terminal shows the row with the cursor and says it is too
// small, and Ctrl-\ leaves a whole presentation at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/clock.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

std::string Lines(int first, int last) {
  std::string text;
  for (int line = first; line <= last; ++line) text += "line " + std::to_string(line) + " of the text\r\n";
  return text;
}

TEST(AtHome, PageDownShowsTheNextPageNotTheOneAfter) {
  REQUIRE_TMUX();
  vxtest::ScriptRun convert = vxtest::ScriptRun().Program("vxconv").File("TEXT.TXT", Lines(1, 70)).Arguments(
      {"TEXT.TXT", "PAGES.VXC"});
  std::string directory = convert.Prepare();
  ASSERT_EQ(convert.Run().exit_code, 0);
  vxtest::ScriptRun show = vxtest::ScriptRun().In(directory).Arguments({"PAGES", "7", "X"});
  vxtest::Tmux terminal;
  terminal.RunAndHold(directory, show.CommandLine(), "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("line 22 of the text")) << terminal.Capture();
  terminal.Keys({"NPage"});
  ASSERT_TRUE(terminal.WaitForText("line 44 of the text")) << terminal.Capture();
  EXPECT_NE(terminal.Capture().find("line 23 of the text"), std::string::npos) << "page 2 shown";
  terminal.Keys({"Down"});
  ASSERT_TRUE(terminal.WaitForText("line 66 of the text")) << terminal.Capture();
  terminal.Keys({"F1"});
  ASSERT_TRUE(terminal.WaitForText("line 70 of the text")) << terminal.Capture();
  terminal.Keys({"Enter"});
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Capture();
}

TEST(AtHome, ASmallTerminalShowsTheCursorsRowAndSaysItIsSmall) {
  REQUIRE_TMUX();
  vxtest::ScriptRun run("~CLEAR~#The first row of the slide#~MORE~#done#");
  vxtest::Tmux terminal(60, 20);
  terminal.RunAndHold(run.Prepare(), run.CommandLine(), "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("Press Any Key To Continue")) << terminal.Capture();
  vxtest::TerminalScreen shown = terminal.CaptureScreen();
  // The prompt's row 24 and the cursor's row 25 are the last two the terminal shows.
  EXPECT_NE(shown.Row(18).find("--Press Any Key To Continue--"), std::string::npos) << terminal.Capture();
  EXPECT_NE(shown.Row(20).find("enlarge this terminal"), std::string::npos) << terminal.Capture();
  // Grown, the whole window shows, and the notice goes.
  terminal.Resize(90, 30);
  ASSERT_TRUE(vxtest::WaitFor([&] { return terminal.CaptureScreen().Row(1) == "The first row of the slide"; }, 3000, 50))
      << terminal.Capture();
  EXPECT_EQ(terminal.Capture().find("enlarge this terminal"), std::string::npos) << terminal.Capture();
  terminal.Resize(60, 20);
  ASSERT_TRUE(terminal.WaitForText("enlarge this terminal")) << terminal.Capture();
  terminal.Type("x");
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  // The notice is gone and the shell goes on below the row the run ended on.
  EXPECT_EQ(terminal.Capture().find("enlarge this terminal"), std::string::npos) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

TEST(AtHome, CtrlBackslashEndsEveryLevelAtOnce) {
  REQUIRE_TMUX();
  vxtest::ScriptRun run = vxtest::ScriptRun()
                              .File("TOUR.VXC", "~CLEAR~#the tour#~CALL PART 7 X~#the tour goes on#~MORE~")
                              .File("PART.VXC", "~OPEN PART.LOG~~APPEND <seen>~~CALL DETAIL 7 X~#part goes on#~MORE~")
                              .File("DETAIL.VXC", "~XY1,5~#the detail#~MORE~")
                              .Arguments({"TOUR", "7", "X"});
  std::string directory = run.Prepare();
  vxtest::Tmux terminal;
  terminal.RunAndHold(directory, run.CommandLine(), "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("the detail")) << terminal.Capture();
  terminal.Keys({"C-\\\\"});
  EXPECT_EQ(terminal.WaitForExit(), 128 + 3) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.Capture().find("goes on"), std::string::npos) << terminal.Capture();
  EXPECT_EQ(vxtest::ReadFile(directory + "/PART.LOG"), "seen\r\n");
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

}  // namespace
