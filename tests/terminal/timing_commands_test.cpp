// The prompts, pauses and tones on a real terminal: the terminal shows what the
// headless dump holds, keys typed during a pause wait for the next prompt
// unseen, and Ctrl-C during a tone ends the program with the terminal sane.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// The processes whose working directory is `directory`, apart from the shell
// that holds the terminal.
int ProcessesRunning(const std::string& directory, const std::string& program) {
  int count = 0;
  for (const vxtest::ProcessInFolder& process : vxtest::ProcessesIn(directory)) {
    if (process.executable == program) ++count;
  }
  return count;
}

TEST(TerminalTiming, PromptsAndKeysTypedDuringAPause) {
  REQUIRE_TMUX();
  vxtest::ScriptRun page = vxtest::ScriptRun("~CLEAR~~CYAN~#Page one#~MORE~~ENTER~#Pausing#~PAUSE2000~~ENTER~#*#");
  vxtest::Tmux terminal;
  terminal.RunAndHold(page.Prepare(), page.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("--Press Any Key To Continue--"));
  terminal.Keys({"F5"});
  ASSERT_TRUE(terminal.WaitForText("--Please Press Enter--"));
  terminal.Type("first", true);
  ASSERT_TRUE(terminal.WaitForText("Pausing"));
  terminal.Type("second", true);  // ahead of the prompt: not shown until it reads the line
  vxtest::SleepMs(300);
  EXPECT_EQ(terminal.Capture().find("second"), std::string::npos) << terminal.Capture();
  ASSERT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), page.Keys("\x1b[15~first\rsecond\r").Run().screen), "");
  vxtest::ExpectSaneTerminal(terminal, 1, 24, "prompts");
}

TEST(TerminalTiming, CtrlCDuringATone) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string wav = directory + "/sound.wav";
  vxtest::ScriptRun tone = vxtest::ScriptRun("~CLEAR~#Sounding#~SOUND440,30000~#not reached#")
                               .In(directory)
                               .Setting("VELTRAX_SOUND_FILE=" + wav);
  vxtest::Tmux terminal;
  terminal.RunAndHold(tone.Prepare(), tone.CommandLine());
  ASSERT_TRUE(terminal.WaitForText("Sounding"));
  ASSERT_TRUE(terminal.WaitForFile(wav));
  std::string program = vxtest::ProgramPath("veltrax");
  char resolved[4096];
  if (realpath(program.c_str(), resolved) != nullptr) program = resolved;
  // The interpreter and its tone process.
  vxtest::WaitFor([&] { return ProcessesRunning(directory, program) >= 2; }, 2000);
  EXPECT_EQ(ProcessesRunning(directory, program), 2);
  terminal.Keys({"C-c"});
  EXPECT_EQ(terminal.WaitForExit(5000), 255);
  std::string shown = terminal.Capture();
  EXPECT_NE(shown.find("Sounding^C"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("not reached"), std::string::npos) << shown;
  vxtest::ExpectSaneTerminal(terminal, 1, 2, "Ctrl-C");
  vxtest::WaitFor([&] { return ProcessesRunning(directory, program) == 0; }, 2000);
  EXPECT_EQ(ProcessesRunning(directory, program), 0);
}

}  // namespace
