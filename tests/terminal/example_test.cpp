// The example presentation on a real terminal, driven with keys as a person
// would: the title, the menu, the tour, the menu again, the colour chart, the
// closing page, and the closing screen after it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// Several pages end with this same prompt, so the test waits for a page's own text before waiting
// for it; otherwise the prompt of the page before could satisfy the wait.
constexpr char kPrompt[] = "--Press Any Key To Continue--";

// The terminal test writes its own files beside the scripts, so it runs on a copy.
std::string CopyOfExamples() {
  std::string copy = vxtest::MakeTemporaryDirectory();
  vxtest::CopyFiles(std::string(VELTRAX_SOURCE_DIR) + "/examples", copy);
  return copy;
}

// Column and row count from 1 as on the screen, so 10,3 reads rows[2][9]. Both must lie within the
// captured screen, since the cell is indexed directly. The label tells which call failed.
void ExpectCell(const vxtest::TerminalScreen& screen, int column, int row, const std::string& glyph, int foreground,
                int background, const std::string& label) {
  const vxtest::TerminalCell& cell = screen.rows[row - 1][column - 1];
  EXPECT_EQ(cell.glyph, glyph) << label << " at " << column << "," << row;
  EXPECT_EQ(cell.foreground, foreground) << label << " at " << column << "," << row;
  EXPECT_EQ(cell.background, background) << label << " at " << column << "," << row;
}

TEST(TerminalExample, RunsEndToEndWithKeys) {
  REQUIRE_TMUX();
  std::string directory = CopyOfExamples();
  // The keys in order: space leaves the title, "1\r" picks the tour, "Ada\r" gives the name, two
  // spaces pass the greeting and the scale, "m\r" returns to the menu, "2\r" picks the chart, a
  // space leaves it, "\r" goes on to the closing page and the last space ends that. The terminal
  // steps below must send the same answers, or the final comparison fails.
  vxtest::RunResult closing =
      vxtest::ScriptRun().In(directory).Arguments({"WELCOME", "7", "X"}).Keys(" 1\rAda\r  m\r2\r \r ").Run();
  ASSERT_TRUE(closing.has_screen);

  vxtest::Tmux terminal(80, 25);
  terminal.RunAndHold(directory, vxtest::ScriptRun().Arguments({"WELCOME"}).CommandLine());

  ASSERT_TRUE(terminal.WaitForText(kPrompt)) << terminal.Capture();
  vxtest::TerminalScreen title = terminal.CaptureScreen();
  EXPECT_NE(title.Row(5).find("V E L T R A X"), std::string::npos);
  // Glyphs are compared as UTF-8, so this one box corner is three bytes in a single cell.
  ExpectCell(title, 10, 3, "\xe2\x95\x94", 14, 1, "title box corner, yellow on blue");
  ExpectCell(title, 35, 5, "E", 15, 1, "title, white on blue");
  terminal.Type(" ");

  ASSERT_TRUE(terminal.WaitForText("Choose a part of the tour")) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText("Your choice, then Enter:"));
  vxtest::TerminalScreen menu = terminal.CaptureScreen();
  ExpectCell(menu, 18, 4, "\xe2\x94\x8c", 11, 0, "menu box corner, light cyan");
  ExpectCell(menu, 23, 8, "1", 14, 0, "choice number, yellow");
  terminal.Type("1", true);

  ASSERT_TRUE(terminal.WaitForText("What is your name?")) << terminal.Capture();
  terminal.Type("Ada", true);
  ASSERT_TRUE(terminal.WaitForText("Hello, Ada")) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText(kPrompt));
  EXPECT_NE(terminal.CaptureScreen().Row(12).find("\xe2\x99\xa5\xe2\x99\xa6\xe2\x99\xa3\xe2\x99\xa0"),
            std::string::npos)
      << "card suits by their codes";
  terminal.Type(" ");
  ASSERT_TRUE(terminal.WaitForText("A scale on the speaker")) << terminal.Capture();
  // The prompt appears only once the scale is over, so the key is sent after it and not while the
  // notes play.
  ASSERT_TRUE(terminal.WaitForText(kPrompt)) << "after the scale";
  terminal.Type(" ");

  ASSERT_TRUE(terminal.WaitForText("Again?")) << terminal.Capture();
  terminal.Type("m", true);
  ASSERT_TRUE(terminal.WaitForText("Your choice, then Enter:")) << terminal.Capture();
  terminal.Type("2", true);
  ASSERT_TRUE(terminal.WaitForText("The sixteen colours")) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText(kPrompt));
  vxtest::TerminalScreen chart = terminal.CaptureScreen();
  ExpectCell(chart, 28, 18, "T", 14, 1, "yellow on blue");
  ExpectCell(chart, 63, 19, "T", 15, 6, "white on brown");
  // Indexed from 0 here, unlike ExpectCell: this is column 28, row 21.
  EXPECT_TRUE(chart.rows[20][27].blink) << "colours above 15 blink";
  terminal.Type(" ");

  ASSERT_TRUE(terminal.WaitForText("Again?")) << terminal.Capture();
  // An empty answer leads on to the closing page, where "m" led back to the menu.
  terminal.Type("", true);
  ASSERT_TRUE(terminal.WaitForText("Thank you for watching.")) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText(kPrompt));
  // Compared while the page still waits for its key, because the last space brings up the closing
  // screen checked at the end.
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), closing.screen), "");
  terminal.Type(" ");

  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_NE(terminal.Capture().find("Version 7.0 beta Release 3/94"), std::string::npos) << terminal.Capture();
}

}  // namespace
