// Guest mode on a real terminal: a guest who types nothing for the idle limit
// (VELTRAX_GUEST_IDLE) leaves no level of the chain waiting. Every level ends
// at once with exit code 124, its lines in its file and the terminal as a
// shell expects it; keys typed in time keep the session going.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/tmux.h"

namespace {

TEST(GuestTerminal, TheIdleLimitEndsEveryLevelOfTheChain) {
  REQUIRE_TMUX();
  for (int depth = 1; depth <= 3; ++depth) {
    std::string label = "a chain of " + std::to_string(depth);
    std::string directory = vxtest::MakeTemporaryDirectory();
    for (int level = 1; level <= depth; ++level) {
      std::string k = std::to_string(level);
      std::string script = "~OPEN OUT" + k + ".TXT~~APPEND <level " + k + ">~#level " + k + "#@";
      if (level < depth) {
        script += "~CALL L" + std::to_string(level + 1) + " 7 X~~APPEND <back in " + k + ">~#back in " + k + "#";
      } else {
        script += "#ready#~GET A~~APPEND <not reached>~";
      }
      vxtest::WriteFile(directory + "/L" + k + ".VXC", script);
    }
    vxtest::Tmux terminal(80, 25, {"VELTRAX_GUEST=1", "VELTRAX_GUEST_IDLE=1"});
    terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " L1 7 X", "echo; printf AFTER-EXIT");
    ASSERT_TRUE(terminal.WaitForText("ready")) << label << "\n" << terminal.Capture();
    EXPECT_EQ(terminal.WaitForExit(), 124) << label << "\n" << terminal.Capture();
    ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << label << "\n" << terminal.Capture();
    EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << label << "\n" << terminal.Capture();
    EXPECT_EQ(terminal.Capture().find("back in"), std::string::npos) << label << "\n" << terminal.Capture();
    for (int level = 1; level <= depth; ++level) {
      std::string k = std::to_string(level);
      EXPECT_EQ(vxtest::ReadFile(directory + "/OUT" + k + ".TXT"), "level " + k + "\r\n") << label;
    }
  }
}

TEST(GuestTerminal, KeysTypedInTimeKeepTheSession) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/MAIN.VXC", "#ready#~GET A~#got #~USE A~~MORE~#not reached#");
  vxtest::Tmux terminal(80, 25, {"VELTRAX_GUEST=1", "VELTRAX_GUEST_IDLE=2"});
  terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " MAIN 7 X", "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("ready")) << terminal.Capture();
  // Five keys 0.6 seconds apart: three seconds in all, more than the limit.
  for (int key = 0; key < 5; ++key) {
    usleep(600000);
    terminal.Type("k");
  }
  terminal.Keys({"Enter"});
  ASSERT_TRUE(terminal.WaitForText("got kkkkk")) << terminal.Capture();
  EXPECT_EQ(terminal.WaitForExit(), 124) << terminal.Capture();
  EXPECT_EQ(terminal.Capture().find("not reached"), std::string::npos) << terminal.Capture();
}

}  // namespace
