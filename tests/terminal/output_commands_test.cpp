// File and printer output on a real terminal: a full device ends the run with
// its runtime error and a sane terminal; Ctrl-C ends the script, not its print job.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

TEST(TerminalOutput, AFullDeviceEndsTheRunAndLeavesTheTerminalSane) {
  REQUIRE_TMUX();
  struct Case {
    const char* printer;
    const char* script;
    int exit_code;
    const char* shown;
  };
  const Case cases[] = {
      {"/dev/full", "#before#~PRINT <x>~#after#", 160, "beforeRuntime error 160 at 0003:0001."},
      {"", "~OPEN /dev/full~#before#~APPEND <x>~#after#", 101, "beforeRuntime error 101 at 0001:0008."},
  };
  for (const Case& c : cases) {
    vxtest::ScriptRun run = vxtest::ScriptRun(c.script).Setting(std::string("VELTRAX_PRINTER=") + c.printer);
    vxtest::Tmux terminal;
    terminal.RunAndHold(run.Prepare(), run.CommandLine());
    EXPECT_EQ(terminal.WaitForExit(), c.exit_code) << c.script;
    std::string screen = terminal.Capture();
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    EXPECT_EQ(screen.find("after"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("No space"), std::string::npos) << "the reason is not written over the screen\n" << screen;
    std::string stty = terminal.SttyAfterExit();
    for (const char* flag : {"icanon", "echo", "opost", "icrnl", "isig", "ixon"}) {
      EXPECT_TRUE(vxtest::SttyFlagSet(stty, flag)) << flag << " in " << stty;
    }
    EXPECT_TRUE(terminal.CursorVisible());
  }
}

TEST(TerminalOutput, CtrlCEndsTheScriptButNotItsPrintJob) {
  REQUIRE_TMUX();
  // sort writes nothing before its input ends: a Ctrl-C reaching it would lose the job.
  vxtest::ScriptRun job =
      vxtest::ScriptRun("~PRINT <b>~~PRINT <a>~#waiting#~GET A~").Setting("VELTRAX_PRINTER=|sort -o printed.out");
  std::string directory = job.Prepare();
  vxtest::Tmux terminal;
  terminal.RunAndHold(directory, job.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("waiting"));
  terminal.Keys({"C-c"});
  EXPECT_EQ(terminal.WaitForExit(), 255);
  EXPECT_EQ(vxtest::ReadFile(directory + "/printed.out"), "a\r\nb\r\n");
}

}  // namespace
