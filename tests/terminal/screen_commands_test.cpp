// The screen, colour, cursor, header and halt commands on a real terminal:
// the terminal shows what the headless dump holds, cell by cell, and is left
// as a shell expects it, ~HALT~ included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

vxtest::Screen HeadlessScreen(const vxtest::ScriptRun& run) {
  vxtest::RunResult result = run.Run();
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

// Bright backgrounds, shown bright with 24-bit colour and with SGR 100-107,
// nothing blinking; switched off again, the same cells blink.
const char kBrightScript[] =
    "~BCOLOR0~~CLEAR~~+ICE~~BCOLOR1~~COLOR30~#yellow on light blue#~BCOLOR7~~COLOR16~#black on white#"
    "~XY1,3~~BCOLOR4~~COLOR31~#        a bright blank run        #~XY1,5~~BCOLOR0~~COLOR23~#dark grey#";

TEST(TerminalScreenCommands, ColoursAndCursorAsTheDumpHasThem) {
  REQUIRE_TMUX();
  const vxtest::ScriptRun kRuns[] = {
      vxtest::ScriptRun(kScreenScript),
      vxtest::ScriptRun("~BCOLOR1~~HISTORY~#goes on below#~CENTER15 <in light red>~"),
      vxtest::ScriptRun(kBrightScript),
      vxtest::ScriptRun(std::string(kBrightScript) + "~+BLINK~"),
  };
  for (const vxtest::ScriptRun& run : kRuns) {
    vxtest::Screen expected = HeadlessScreen(run);
    for (const char* colour_term : {"", "truecolor"}) {
      std::string label = std::string("COLORTERM=") + colour_term;
      vxtest::ScriptRun on_terminal = run;
      vxtest::Tmux terminal(80, 25, {label});
      terminal.RunAndHold(on_terminal.Prepare(), on_terminal.CommandLine());
      ASSERT_EQ(terminal.WaitForExit(), 0) << label;
      EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), expected), "") << label;
      vxtest::ExpectSaneTerminal(terminal, 1, 24, label);
    }
  }
}

// ~HALT~ skips the closing screen and everything after it, and the terminal is
// left sane with its cursor below the banner.
TEST(TerminalScreenCommands, HaltLeavesTheTerminalSane) {
  REQUIRE_TMUX();
  vxtest::ScriptRun halt =
      vxtest::ScriptRun("~BCOLOR1~~CLEAR~#shown, then cleared#~YELLOW~~Halt~~CLEAR~#never shown#~MORE~");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"DEMO"}, std::vector<std::string>{"DEMO", "14", "X"}}) {
    halt.Arguments(arguments);
    std::string command = halt.CommandLine();
    vxtest::Screen expected = HeadlessScreen(halt);
    EXPECT_EQ(expected.Row(24).find("Veltrax"), 12u) << command;
    vxtest::Tmux terminal;
    terminal.RunAndHold(halt.Prepare(), command);
    ASSERT_EQ(terminal.WaitForExit(), 0) << command;
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), expected), "") << command;
    vxtest::ExpectSaneTerminal(terminal, 1, 25, command);
  }
}

}  // namespace
