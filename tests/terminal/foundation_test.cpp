// The foundation on a real terminal: glyphs, colours, scrolling, keys, Ctrl-C,
// and the terminal left as a shell expects it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// Bell, backspace, line feed and carriage return would move the cursor or sound instead of
// drawing, and a # would close the text early. The 249 bytes that remain fill three rows of 64 and
// one of 57, short enough not to wrap at 80 columns.
std::string GlyphScript() {
  std::string script = "#";
  int in_row = 0;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 7 || byte == 8 || byte == 10 || byte == 13 || byte == '#' || byte == '^') continue;
    script += static_cast<char>(byte);
    if (++in_row == 64) {
      script += "\r\n";
      in_row = 0;
    }
  }
  return script + "#";
}

// Each colour runs twice, in tmux and headless, and the two screens must agree. COLORTERM is part
// of the terminal's environment, so each run gets a new terminal.
TEST(TerminalFoundation, EveryGlyphInItsColours) {
  REQUIRE_TMUX();
  for (const char* colour_term : {"", "truecolor"}) {
    vxtest::ScriptRun glyphs = vxtest::ScriptRun().File("GLYPHS.VXC", GlyphScript());
    for (const char* colour : {"14", "300", "9"}) {
      glyphs.Arguments({"GLYPHS", colour, "X"});
      vxtest::Tmux terminal(80, 25, {std::string("COLORTERM=") + colour_term});
      terminal.RunAndHold(glyphs.Prepare(), glyphs.CommandLine());
      ASSERT_EQ(terminal.WaitForExit(), 0);
      EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), glyphs.Run().screen), "")
          << "colour " << colour << ", COLORTERM=" << colour_term;
      vxtest::ExpectSaneTerminal(terminal, 1, 24);
    }
  }
}

TEST(TerminalFoundation, ScrollingAndTheClosingScreen) {
  REQUIRE_TMUX();
  std::string script = "#";
  for (int line = 1; line <= 40; ++line) script += "line " + std::to_string(line) + " of forty\r\n";
  vxtest::ScriptRun lines = vxtest::ScriptRun().File("LINES.VXC", script + "#");
  // The first list names its type and the second takes it from there; two bare lists would not
  // compile.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"LINES", "10", "X"}, {"LINES"}}) {
    lines.Arguments(arguments);
    vxtest::Tmux terminal;
    terminal.RunAndHold(lines.Prepare(), lines.CommandLine());
    ASSERT_EQ(terminal.WaitForExit(), 0);
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), lines.Run().screen), "")
        << arguments.size() << " words";
    vxtest::ExpectSaneTerminal(terminal, 1, 24);
  }
}

TEST(TerminalFoundation, PromptKeysAndCtrlC) {
  REQUIRE_TMUX();
  vxtest::ScriptRun show = vxtest::ScriptRun().File("SHOW", "#Shown#");
  std::string directory = show.Prepare();
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, show.CommandLine());
    ASSERT_TRUE(terminal.WaitForText("Enter Filename or Press Enter for Help"));
    // Backspace takes the X off again and OW completes the name, so the line entered is SHOW.
    terminal.Type("SHX");
    terminal.Keys({"BSpace", "F1", "Up"});  // keys without a character do nothing in a line
    terminal.Type("OW", true);
    ASSERT_EQ(terminal.WaitForExit(), 0);
    // The headless run types the name without a slip, so the screens match only if the erased X
    // left no trace.
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), show.Keys("SHOW\r").Run().screen), "");
    vxtest::ExpectSaneTerminal(terminal, 1, 24);
  }
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, show.CommandLine());
    ASSERT_TRUE(terminal.WaitForText("Enter Filename or Press Enter for Help"));
    terminal.Type("AB");
    // Ctrl-C sent before the echo could end the program with AB not yet on the screen, and the
    // search for AB^C would fail.
    ASSERT_TRUE(terminal.WaitForText("AB"));
    terminal.Keys({"C-c"});
    EXPECT_EQ(terminal.WaitForExit(), 255);
    EXPECT_NE(terminal.Capture().find("AB^C"), std::string::npos) << terminal.Capture();
    vxtest::ExpectSaneTerminal(terminal, 1, 3);
  }
}

TEST(TerminalFoundation, WhatTheTerminalShowedStaysUntilWrittenOver) {
  REQUIRE_TMUX();
  vxtest::ScriptRun run = vxtest::ScriptRun().File("SHORT.VXC", "#ab#").Arguments({"SHORT", "7", "X"});
  std::string directory = run.Prepare();
  vxtest::Tmux terminal;
  // The shell fills two rows before the program starts. Its ab replaces two of the eight x's,
  // giving abxxxxxx, and the y's below must survive. The sleep keeps the next shell prompt from
  // being drawn over the result.
  terminal.Type("cd " + directory + " && clear && printf 'xxxxxxxx\\nyyyy\\n' && " + run.CommandLine() + "; sleep 3600",
                true);
  ASSERT_TRUE(terminal.WaitForText("abxxxxxx"));
  EXPECT_NE(terminal.Capture().find("\nyyyy"), std::string::npos) << terminal.Capture();
}

}  // namespace
