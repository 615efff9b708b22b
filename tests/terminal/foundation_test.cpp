// The foundation on a real terminal: glyphs, colours, scrolling, keys, Ctrl-C,
// and the terminal left as a shell expects it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/tmux.h"

namespace {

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

TEST(TerminalFoundation, EveryGlyphInItsColours) {
  REQUIRE_TMUX();
  for (const char* colour_term : {"", "truecolor"}) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    vxtest::WriteFile(directory + "/GLYPHS.VXC", GlyphScript());
    for (const char* colour : {"14", "300", "9"}) {
      vxtest::Tmux terminal(80, 25, {std::string("COLORTERM=") + colour_term});
      terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " GLYPHS " + colour + " X");
      ASSERT_EQ(terminal.WaitForExit(), 0);
      vxtest::Screen expected = vxtest::HeadlessScreen(directory, {"GLYPHS", colour, "X"});
      EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), expected), "")
          << "colour " << colour << ", COLORTERM=" << colour_term;
      vxtest::ExpectSaneTerminal(terminal, 1, 24);
    }
  }
}

TEST(TerminalFoundation, ScrollingAndTheClosingScreen) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string script = "#";
  for (int line = 1; line <= 40; ++line) script += "line " + std::to_string(line) + " of forty\r\n";
  vxtest::WriteFile(directory + "/LINES.VXC", script + "#");
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " LINES 10 X");
    ASSERT_EQ(terminal.WaitForExit(), 0);
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), vxtest::HeadlessScreen(directory, {"LINES", "10", "X"})), "");
  }
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax") + " LINES");
    ASSERT_EQ(terminal.WaitForExit(), 0);
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), vxtest::HeadlessScreen(directory, {"LINES"})), "");
    vxtest::ExpectSaneTerminal(terminal, 1, 24);
  }
}

TEST(TerminalFoundation, PromptKeysAndCtrlC) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/SHOW", "#Shown#");
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax"));
    ASSERT_TRUE(terminal.WaitForText("Enter Filename or Press Enter for Help"));
    terminal.Type("SHX");
    terminal.Keys({"BSpace", "F1", "Up"});  // keys without a character do nothing in a line
    terminal.Type("OW", true);
    ASSERT_EQ(terminal.WaitForExit(), 0);
    EXPECT_EQ(vxtest::CompareWithDump(terminal.CaptureScreen(), vxtest::HeadlessScreen(directory, {}, "SHOW\r")), "");
    vxtest::ExpectSaneTerminal(terminal, 1, 24);
  }
  {
    vxtest::Tmux terminal;
    terminal.RunAndHold(directory, vxtest::ProgramPath("veltrax"));
    ASSERT_TRUE(terminal.WaitForText("Enter Filename or Press Enter for Help"));
    terminal.Type("AB");
    ASSERT_TRUE(terminal.WaitForText("AB"));
    terminal.Keys({"C-c"});
    EXPECT_EQ(terminal.WaitForExit(), 255);
    EXPECT_NE(terminal.Capture().find("AB^C"), std::string::npos) << terminal.Capture();
    vxtest::ExpectSaneTerminal(terminal, 1, 3);
  }
}

TEST(TerminalFoundation, WhatTheTerminalShowedStaysUntilWrittenOver) {
  REQUIRE_TMUX();
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/SHORT.VXC", "#ab#");
  vxtest::Tmux terminal;
  terminal.Type("cd " + directory + " && clear && printf 'xxxxxxxx\\nyyyy\\n' && " + vxtest::ProgramPath("veltrax") +
                    " SHORT 7 X; sleep 3600",
                true);
  ASSERT_TRUE(terminal.WaitForText("abxxxxxx"));
  EXPECT_NE(terminal.Capture().find("\nyyyy"), std::string::npos) << terminal.Capture();
}

}  // namespace
