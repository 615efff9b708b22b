// A text converted by vxconv, shown by veltrax on a real terminal: one page
// of 22 lines at a time, the next after a key.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_probe.h"
#include "tests/support/clock.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

TEST(TerminalRoundTrip, AConvertedTextShowsPageByPage) {
  REQUIRE_TMUX();
  std::string missing = vxtest::MissingCommand({"~CLEAR~", "~XY", "~MORE~"});
  if (!missing.empty()) GTEST_SKIP() << "veltrax does not carry out " << missing << " yet";

  std::string text;
  for (int line = 1; line <= 50; ++line) text += "Line " + std::to_string(line) + " of the book\r\n";
  vxtest::RunResult converted =
      vxtest::ScriptRun().Program("vxconv").File("book.txt", text).Arguments({"book.txt", "book.vxc"}).Run();
  ASSERT_EQ(converted.exit_code, 0);
  ASSERT_TRUE(converted.HasFile("BOOK.VXC"));

  const std::string prompt = "--Press Any Key To Continue--";
  vxtest::Tmux terminal;
  terminal.RunAndHold(converted.directory, vxtest::ScriptRun().Arguments({"book.vxc", "7", "X"}).CommandLine());
  // Pages of 22, 22 and 6 lines; the prompt comes last, once a page is whole.
  const int first_lines[] = {1, 23, 45};
  for (int first : first_lines) {
    int last = first + 21 > 50 ? 50 : first + 21;
    std::string label = "page from line " + std::to_string(first);
    ASSERT_TRUE(terminal.WaitForText("Line " + std::to_string(last) + " of the book")) << label << terminal.Capture();
    ASSERT_TRUE(terminal.WaitForText(prompt)) << label << terminal.Capture();
    vxtest::TerminalScreen screen = terminal.CaptureScreen();
    // Each literal run starts with the line end after its "#": row 1 stays
    // empty and the 22 lines stand on rows 2 to 23.
    EXPECT_EQ(screen.Row(1), "") << label;
    for (int row = 2; row <= 23; ++row) {
      int line = first + row - 2;
      EXPECT_EQ(screen.Row(row), line <= last ? "Line " + std::to_string(line) + " of the book" : "")
          << label << ", row " << row;
    }
    EXPECT_EQ(screen.Row(24), std::string(24, ' ') + prompt) << label;
    terminal.Type("k");
  }
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Capture();
  // The closing line clears the screen; its words stand outside any literal.
  vxtest::TerminalScreen screen = terminal.CaptureScreen();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.Row(row), "") << "row " << row;
}

}  // namespace
