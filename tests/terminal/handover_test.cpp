// From one level of a chain to the next the terminal stays in raw input: in
// cooked mode, keys typed while a script starts or ends would be echoed by the
// terminal itself, where the cursor happens to be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

TEST(Handover, TheTerminalNeverEchoesWhileScriptsStartAndEnd) {
  REQUIRE_TMUX();
  vxtest::ScriptRun chain = vxtest::ScriptRun()
                                .File("MAIN.VXC", "~XY1,10~#go#~DO CHILD 150~~CLEAR~#stop#~GET A~")
                                .File("CHILD.VXC", "#child#")
                                .Arguments({"MAIN", "7", "X"});
  vxtest::Tmux terminal;
  int tty = open(terminal.PaneTty().c_str(), O_RDONLY | O_NOCTTY);
  ASSERT_GE(tty, 0) << terminal.PaneTty();
  terminal.RunAndHold(chain.Prepare(), chain.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("go")) << terminal.Capture();
  // Sample the mode as fast as it can be read until the last child has ended.
  long samples = 0;
  long cooked = 0;
  for (int round = 0; round < 20000; ++round) {
    for (int i = 0; i < 200; ++i) {
      struct termios mode;
      if (tcgetattr(tty, &mode) != 0) continue;
      ++samples;
      if ((mode.c_lflag & (ICANON | ECHO)) != 0) ++cooked;
    }
    if (round % 50 == 0 && terminal.Capture().find("stop") != std::string::npos) break;
  }
  close(tty);
  ASSERT_NE(terminal.Capture().find("stop"), std::string::npos) << terminal.Capture();
  EXPECT_EQ(cooked, 0) << "of " << samples << " samples";
  terminal.Type("", true);
  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(terminal.ProblemsAfterExit(), "");
}

}  // namespace
