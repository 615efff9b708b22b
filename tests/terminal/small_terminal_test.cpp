// A terminal smaller than the window, and one resized while a script runs:
// the rows around the cursor are shown as the headless screen has them, with a
// notice that the terminal is too small; a resize draws it all again, and the
// terminal is left sane.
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

// How the terminal differs from the part of the dump it must show: all of it
// when the window fits; else the rows that hold the cursor's row, cut to the
// terminal's width, and the notice on its last row.
// `cursor_row` is where the run waits, which the dump at its end does not tell.
std::string CompareVisible(const vxtest::TerminalScreen& terminal, const vxtest::Screen& dump, int columns, int rows,
                           int cursor_row) {
  std::string differences;
  bool small = columns < 80 || rows < 25;
  int shown = small ? rows - 1 : 25;
  int top = !small || cursor_row <= shown ? 0 : cursor_row - shown;
  for (int row = 1; row <= shown; ++row) {
    std::string on_terminal = Crop(terminal.Row(row), columns);
    std::string expected = Crop(dump.rows[static_cast<size_t>(top + row - 1)], columns);
    if (on_terminal != expected) {
      differences += "row " + std::to_string(row) + ": \"" + on_terminal + "\" not \"" + expected + "\"\n";
    }
  }
  std::string notice = " The window is 80 x 25: enlarge this terminal to see all of it";
  if (small && Crop(terminal.Row(rows), columns) != Crop(notice, columns)) {
    differences += "no notice on the last row: \"" + terminal.Row(rows) + "\"\n";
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
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 40, 10, 3), "") << terminal.Capture();

  // Larger than the window: all of it shows, where it belongs.
  terminal.Resize(100, 30);
  vxtest::SleepMs(300);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 100, 30, 3), "") << terminal.Capture();
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), before), "");

  terminal.Type("", true);
  ASSERT_TRUE(terminal.WaitForText("after the resize")) << terminal.Capture();
  vxtest::SleepMs(200);
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), after), "");

  // Smaller again while it waits, then to the end.
  terminal.Resize(30, 8);
  vxtest::SleepMs(300);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), after, 30, 8, 25), "") << terminal.Capture();
  terminal.Type("", true);
  EXPECT_EQ(terminal.WaitForExit(), 0);
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

}  // namespace
