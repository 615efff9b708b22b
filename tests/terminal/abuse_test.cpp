// What a real terminal does to a run from outside: the job stopped and
// continued, the window grown after the terminal reflowed what it held.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/clock.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

pid_t InterpreterIn(const std::string& directory) {
  for (const vxtest::ProcessInFolder& process : vxtest::ProcessesIn(directory)) {
    if (process.executable.size() >= 8 && process.executable.substr(process.executable.size() - 8) == "/veltrax") {
      return process.pid;
    }
  }
  return 0;
}

const std::string kSlide =
    "~BCOLOR1~~CLEAR~~COLOR14~#A slide that fills the window\r\n"
    "with text on every row it uses\r\n"
    "and colours the shell does not have.#~XY1,12~~COLOR15~#The middle row#";

// Stopped from outside and continued with fg, the run draws its screen again
// over the shell's lines, and takes its keys raw again.
TEST(TerminalAbuse, AStoppedAndContinuedRunIsRedrawn) {
  REQUIRE_TMUX();
  vxtest::Screen expected = vxtest::ScriptRun(kSlide + "~MORE~").Keys("x").Run().screen;
  vxtest::ScriptRun run(kSlide + "~MORE~#done#~XY1,24~");
  std::string directory = run.Prepare();
  vxtest::Tmux terminal;
  terminal.Type("cd " + vxtest::ShellQuote(directory) + " && " + run.CommandLine(), true);
  ASSERT_TRUE(terminal.WaitForText("Continue--")) << terminal.Capture();
  pid_t pid = 0;
  ASSERT_TRUE(vxtest::WaitFor([&] { return (pid = InterpreterIn(directory)) != 0; }, 5000, 50));
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(terminal.WaitForText("Stopped")) << terminal.Capture();
  terminal.Type("fg", true);
  ASSERT_TRUE(vxtest::WaitFor([&] { return vxtest::CompareWithDump(terminal.CaptureScreen(), expected).empty(); },
                              3000, 100))
      << vxtest::CompareWithDump(terminal.CaptureScreen(), expected) << terminal.Capture();
  terminal.Type("x");
  EXPECT_TRUE(terminal.WaitForText("done")) << terminal.Capture();
}

// From 60 x 20 to 100 x 30: the terminal pulls its history back and reflows
// long lines; nothing of that is left beside or below the window.
TEST(TerminalAbuse, AGrownTerminalShowsNothingOutsideTheWindow) {
  REQUIRE_TMUX();
  vxtest::ScriptRun run(kSlide + "~GET A~#done#");
  std::string directory = run.Prepare();
  vxtest::Tmux terminal(60, 20);
  // Lines longer than the terminal, in its history and on the screen.
  terminal.Type("for i in $(seq 1 60); do printf 'history line %03d %s\\n' $i " + std::string(70, 'h') + "; done", true);
  ASSERT_TRUE(terminal.WaitForText("history line 060")) << terminal.Capture();
  terminal.Type("cd " + vxtest::ShellQuote(directory) + " && " + run.CommandLine(), true);
  ASSERT_TRUE(terminal.WaitForText("middle row")) << terminal.Capture();
  terminal.Resize(100, 30);
  vxtest::SleepMs(500);
  vxtest::TerminalScreen shown = terminal.CaptureScreen();
  std::string outside;
  for (int row = 1; row <= 30; ++row) {
    std::string text = shown.Row(row);
    size_t glyphs = 0;
    size_t at = 0;
    for (; at < text.size() && glyphs < (row <= 25 ? 80u : 0u); ++glyphs) {
      unsigned char byte = static_cast<unsigned char>(text[at]);
      at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
    if (at < text.size()) outside += "row " + std::to_string(row) + ": " + text.substr(at) + "\n";
  }
  EXPECT_EQ(outside, "") << terminal.Capture();
  terminal.Type("ok", false);
  terminal.Keys({"Enter"});
  EXPECT_TRUE(terminal.WaitForText("done")) << terminal.Capture();
}

}  // namespace
