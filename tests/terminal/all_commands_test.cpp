// One script using every in-process command, on a real terminal: colours,
// prompts on row 24, and keys answering ~MORE~, ~GET and ~ENTER; the files it
// wrote and the screen it left are those of the headless run.
#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// Names stand bare and literal text goes in angle brackets: ~APPEND N~ writes what was typed at
// ~GET N~, while ~APPEND <visited>~ writes the word itself. Command names are spelled in mixed
// case on purpose of coverage, as in ~Bcolor4~ and ~ascii$B3~.
const char kTourScript[] =
    "~BCOLOR1~~HISTORY~~YELLOW~~PROGRAM Museum Tour~~AUTHOR Museum Staff~"
    "~WHITE~#Today is #~DATE~# at #~TIME~~MORE~"
    "~BCOLOR0~~CLEAR~~CENTER05 <Who is visiting?>~~XY10,7~~GREEN~#Name: #~GET N~"
    "~OPEN guests.txt~~APPEND N~~APPEND <visited>~~PRINT N~~PRINT <-->~"
    "~XY10,9~~COLOR20~#Hello #~USE N~~SET M=done~~XY1,11~~BACK RED~~Bcolor4~~ASCII219~~ascii$B3~"
    "~Color11~~USE M~~red~~SOUND440,50~~PAUSE100~~ENTER~"
    "~XY1,13~~Cyan~#Thank you#~MAGENTA~~ASCII33~";

// Month and day carry no leading zeros. tm_mon counts from 0 and tm_year from 1900, so tm_mon 0
// gives 1 and tm_year 100 gives 2000.
std::string Today() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

TEST(TerminalAllCommands, ATourAnsweredWithKeys) {
  REQUIRE_TMUX();
  // Both runs are copies of this one, so script and arguments cannot drift apart; settings go on
  // the copies only.
  const vxtest::ScriptRun tour = vxtest::ScriptRun().File("TOUR.VXC", kTourScript).Arguments({"TOUR", "7", "X"});
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::ScriptRun on_terminal = tour;
  on_terminal.In(directory)
      .Setting("VELTRAX_PRINTER=" + directory + "/printed.txt")
      .Setting("VELTRAX_SOUND_FILE=" + directory + "/tones.wav");
  vxtest::Tmux terminal;
  terminal.RunAndHold(on_terminal.Prepare(), on_terminal.CommandLine());

  ASSERT_TRUE(terminal.WaitForText("--Press Any Key To Continue--"));
  vxtest::TerminalScreen first = terminal.CaptureScreen();
  EXPECT_EQ(first.Row(9), "Program Name: Museum Tour");
  EXPECT_EQ(first.Row(10), "Programmer Name: Museum Staff");
  // rfind with position 0 matches only at the start of the row, so the time that follows is left
  // unchecked.
  EXPECT_EQ(first.Row(11).rfind("Today is " + Today() + " at ", 0), 0u) << first.Row(11);
  // rows counts from 0 while Row() counts from 1, so rows[8] further down is the row that Row(9)
  // returns.
  EXPECT_EQ(first.rows[0][0].foreground, 12) << "~HISTORY~ writes in light red";
  EXPECT_EQ(first.rows[0][0].background, 1);
  EXPECT_EQ(first.rows[8][0].foreground, 14);
  EXPECT_EQ(first.Row(24).find("--Press Any Key To Continue--"), 24u) << first.Row(24);
  terminal.Keys({"Space"});

  ASSERT_TRUE(terminal.WaitForText("Name:"));
  terminal.Type("Ada", true);
  ASSERT_TRUE(terminal.WaitForText("--Please Press Enter--"));
  EXPECT_EQ(vxtest::ReadFile(directory + "/guests.txt"), "Ada\r\nvisited\r\n") << "appended lines are on disk at once";
  terminal.Keys({"Enter"});
  ASSERT_EQ(terminal.WaitForExit(), 0);

  vxtest::ScriptRun headless = tour;
  // The space answers ~MORE~, "Ada\r" answers ~GET N~ and the last \r answers ~ENTER~, the same
  // keys the terminal got.
  vxtest::RunResult expected = headless.Keys(" Ada\r\r")
                                   .Setting("VELTRAX_PRINTER=printed.txt")
                                   .Setting("VELTRAX_SOUND_FILE=tones.wav")
                                   .Run();
  ASSERT_TRUE(expected.has_screen);
  EXPECT_EQ(expected.screen.Row(13), "Thank you!");
  // The date and time stood on the first page, which ~CLEAR~ wiped, so two runs made at different
  // moments can still end on equal screens.
  EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), expected.screen), "");
  EXPECT_EQ(vxtest::ReadFile(directory + "/printed.txt"), expected.File("printed.txt"));
  EXPECT_EQ(expected.File("printed.txt"), "Ada\r\n--\r\n");
  EXPECT_EQ(vxtest::ReadFile(directory + "/tones.wav"), expected.File("tones.wav"));
  vxtest::ExpectSaneTerminal(terminal, 1, 24, "tour");
}

}  // namespace
