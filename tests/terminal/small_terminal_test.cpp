// A terminal smaller than the window, and one resized while a script runs:
// what fits is shown as the headless screen has it, a resize draws it all
// again, and the terminal is left sane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// The first `columns` glyphs of a UTF-8 row, trailing blanks cut.
std::string Crop(const std::string& row, int columns) {
  size_t at = 0;
  for (int glyph = 0; glyph < columns && at < row.size(); ++glyph) {
    unsigned char byte = static_cast<unsigned char>(row[at]);
    at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  }
  std::string text = row.substr(0, at);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// How the top-left of the terminal differs from the same part of the dump.
std::string CompareVisible(const vxtest::TerminalScreen& terminal, const vxtest::Screen& dump, int columns, int rows) {
  std::string differences;
  for (int row = 1; row <= rows && row <= 25; ++row) {
    std::string shown = Crop(terminal.Row(row), columns);
    std::string expected = Crop(dump.rows[static_cast<size_t>(row - 1)], columns);
    if (shown != expected) differences += "row " + std::to_string(row) + ": \"" + shown + "\" not \"" + expected + "\"\n";
  }
  return differences;
}

TEST(SmallTerminal, ShowsWhatFitsAndRedrawsAfterEachResize) {
  REQUIRE_TMUX();
  std::string first = "~BCOLOR1~~CLEAR~#";
  for (int row = 1; row <= 30; ++row) {
    first += "row " + std::to_string(row) + " " + std::string(static_cast<size_t>(row + 40), 'a' + row % 26);
    if (row < 30) first += "\r\n";
  }
  first += "#~COLOR14~~XY70,3~#right#";
  std::string second = "~XY1,1~~BCOLOR2~#after the resize#~XY75,25~#end#";
  // The screens the terminal must show before the resize and after the line it waits for.
  vxtest::Screen before = vxtest::ScriptRun(first).Run().screen;
  vxtest::Screen after = vxtest::ScriptRun(first + "~GET A~" + second).Keys("\r").Run().screen;

  vxtest::ScriptRun run = vxtest::ScriptRun(first + "~GET A~" + second + "~GET B~#done#");
  vxtest::Tmux terminal(40, 10);
  terminal.RunAndHold(run.Prepare(), run.CommandLine(), "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("row 6 g")) << terminal.Capture();  // rows 1 to 5 scrolled away
  vxtest::SleepMs(200);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 40, 10), "") << terminal.Capture();

  // Larger than the window: all of it shows, where it belongs.
  terminal.Resize(100, 30);
  vxtest::SleepMs(300);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 100, 30), "") << terminal.Capture();
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), before), "");

  terminal.Type("", true);
  ASSERT_TRUE(terminal.WaitForText("after the resize")) << terminal.Capture();
  vxtest::SleepMs(200);
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), after), "");

  // Smaller again while it waits, then to the end.
  terminal.Resize(30, 8);
  vxtest::SleepMs(300);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), after, 30, 8), "") << terminal.Capture();
  terminal.Type("", true);
  EXPECT_EQ(terminal.WaitForExit(), 0);
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

}  // namespace
