// A terminal smaller than the window, and one resized while a script runs:
// what fits is shown as the headless screen has it, a resize draws it all
// again, and the terminal is left sane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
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

vxtest::Screen Headless(const std::string& directory, const std::string& script, const std::string& keys) {
  vxtest::ProgramRun run;
  run.directory = directory;
  run.files["HEADLESS.VXC"] = script;
  run.arguments = {"HEADLESS", "7", "X"};
  run.keys = keys;
  vxtest::RunResult result = vxtest::Run(run);
  EXPECT_TRUE(result.has_screen);
  return result.screen;
}

TEST(SmallTerminal, ShowsWhatFitsAndRedrawsAfterEachResize) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string first = "~BCOLOR1~~CLEAR~#";
  for (int row = 1; row <= 30; ++row) {
    first += "row " + std::to_string(row) + " " + std::string(static_cast<size_t>(row + 40), 'a' + row % 26);
    if (row < 30) first += "\r\n";
  }
  first += "#~COLOR14~~XY70,3~#right#";
  std::string second = "~XY1,1~~BCOLOR2~#after the resize#~XY75,25~#end#";
  vxtest::WriteFile(directory + "/SMALL.VXC", first + "~GET A~" + second + "~GET B~#done#");
  vxtest::Screen before = Headless(directory, first, "");
  vxtest::Screen after = Headless(directory, first + "~GET A~" + second, "\r");

  vxtest::Tmux terminal(40, 10);
  terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " SMALL 7 X", "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForText("row 6 g")) << terminal.Capture();  // rows 1 to 5 scrolled away
  usleep(200000);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 40, 10), "") << terminal.Capture();

  // Larger than the window: all of it shows, where it belongs.
  terminal.Resize(100, 30);
  usleep(300000);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), before, 100, 30), "") << terminal.Capture();
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), before), "");

  terminal.Type("", true);
  ASSERT_TRUE(terminal.WaitForText("after the resize")) << terminal.Capture();
  usleep(200000);
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), after), "");

  // Smaller again while it waits, then to the end.
  terminal.Resize(30, 8);
  usleep(300000);
  EXPECT_EQ(CompareVisible(terminal.CaptureScreen(), after, 30, 8), "") << terminal.Capture();
  terminal.Type("", true);
  EXPECT_EQ(terminal.WaitForExit(), 0);
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

}  // namespace
