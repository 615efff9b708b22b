// The screen, colour, cursor, header and halt commands on a real terminal:
// the terminal shows what the headless dump holds, cell by cell, and is left
// as a shell expects it, ~HALT~ included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/tmux.h"

namespace {

vxtest::Screen HeadlessScreen(const std::string& directory, const std::vector<std::string>& arguments) {
  vxtest::ProgramRun run;
  run.directory = directory;
  run.arguments = arguments;
  vxtest::RunResult result = vxtest::Run(run);
  EXPECT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0);
  return result.screen;
}

// Every colour word, both background commands, blinking, characters by code,
// centred and header lines, the cursor moved about, and a scroll in colour.
const char kScreenScript[] =
    "~BCOLOR1~~CLEAR~~YELLOW~#Title in yellow on blue#"
    "~XY10,3~~COLOR20~#blinking red#~RED~#steady#~ASCII219~~ASCII$B3~~ascii1~"
    "~CENTER05 <Centred on row five>~"
    "~Bcolor2~~WHITE~~PROGRAM Museum Tour~~Blue~~AUTHOR Museum Staff~"
    "~XY1,10~~BCOLOR7~~BLACK~#black on grey#~GREEN~#green#~CYAN~#cyan#~MAGENTA~#magenta#"
    "~BCOLOR14~~COLOR15~#white on brown#~BACK RED~#still brown#"
    "~XY70,15~~COLOR142~#blinking yellow wraps#"
    "~XY1,25~~BCOLOR4~~COLOR11~#bottom row, then a scroll in red#@"
    "~BCOLOR0~~COLOR7~~CENTER22 <" "22 characters of text" ">~";

TEST(TerminalScreenCommands, ColoursAndCursorAsTheDumpHasThem) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/SCREEN.VXC", kScreenScript);
  vxtest::WriteFile(directory + "/HISTORY.VXC", "~BCOLOR1~~HISTORY~#goes on below#~CENTER15 <in light red>~");
  vxtest::Screen screen = HeadlessScreen(directory, {"SCREEN", "7", "X"});
  vxtest::Screen history = HeadlessScreen(directory, {"HISTORY", "7", "X"});
  for (const char* colour_term : {"", "truecolor"}) {
    std::string label = std::string("COLORTERM=") + colour_term;
    {
      vxtest::Tmux terminal(80, 25, {label});
      terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " SCREEN 7 X");
      ASSERT_EQ(terminal.WaitForExit(), 0) << label;
      EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), screen), "") << label;
      vxtest::ExpectSaneTerminal(terminal, 1, 24, label);
    }
    {
      vxtest::Tmux terminal(80, 25, {label});
      terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " HISTORY 7 X");
      ASSERT_EQ(terminal.WaitForExit(), 0) << label;
      EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), history), "") << label;
      vxtest::ExpectSaneTerminal(terminal, 1, 24, label);
    }
  }
}

// ~HALT~ skips the closing screen and everything after it, and the terminal is
// left sane with its cursor below the banner.
TEST(TerminalScreenCommands, HaltLeavesTheTerminalSane) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/HALT.VXC",
                    "~BCOLOR1~~CLEAR~#shown, then cleared#~YELLOW~~Halt~~CLEAR~#never shown#~MORE~");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"HALT"}, std::vector<std::string>{"HALT", "14", "X"}}) {
    std::string command = vxtest::ProgramPath("veltrax");
    for (const std::string& argument : arguments) command += " " + argument;
    vxtest::Screen expected = HeadlessScreen(directory, arguments);
    EXPECT_EQ(expected.Row(24).find("Veltrax"), 12u) << command;
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, command);
    ASSERT_EQ(terminal.WaitForExit(), 0) << command;
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), expected), "") << command;
    vxtest::ExpectSaneTerminal(terminal, 1, 25, command);
  }
}

}  // namespace
