// What a script shows: literal text, "@", plain characters, cut and open tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

struct Row {
  int row;
  std::string text;
};

struct Case {
  const char* name;
  std::string script;
  std::vector<Row> rows;  // every other row is blank
};

const std::string kLongToken = "~" + std::string(300, 'x') + "~";

const Case kCases[] = {
    {"literal text across lines", "#Hello\r\nWorld#", {{1, "Hello"}, {2, "World"}}},
    {"literal closed by the other mark", "#one^ ^two#", {{1, "onetwo"}}},
    {"@ outside literal text", "#A#@#B#", {{1, "A"}, {2, "B"}}},
    {"@ between plain letters", "x@y#Z#", {{2, "Z"}}},
    {"@ and ~ inside literal text", "#a@b~c#", {{1, "a@b~c"}}},
    {"plain text is not shown", "Hello there\r\nand here", {}},
    {"line breaks between tokens show nothing", "#A#\r\n\r\n#B#", {{1, "AB"}}},
    {"empty literal", "##", {}},
    {"unclosed literal", "#Hello", {{1, "Hello"}}},
    {"marks inside a command token", "~#x^~#Y#", {{1, "Y"}}},
    {"token cut at 255 characters", kLongToken + "#X#", {{1, "X"}}},
    {"unclosed command token", "#A#~CLEAR", {{1, "A"}}},
    {"Ctrl-Z ends the script", "#A#\x1a#B#", {{1, "A"}}},
    {"Ctrl-Z first", "\x1a#A#", {}},
    {"bytes past the first 1024 read", "#A#" + std::string(1021, ' ') + "#B#", {{1, "AB"}}},
    {"Ctrl-Z as byte 1025", "#A#" + std::string(1021, ' ') + "\x1a#B#", {{1, "A"}}},
    {"Ctrl-Z as byte 1024", "#A#" + std::string(1020, ' ') + "\x1a#B#", {{1, "A"}}},
    {"empty script", "", {}},
    {"control bytes as glyphs", std::string("#\x01\x7f\xb3\xdb\x00#", 7), {{1, "\u263a\u2302\u2502\u2588"}}},
    {"CR and LF move the cursor", "#abc\rX\ny#", {{1, "Xbc"}, {2, " y"}}},
    {"backspace stops at column 1", "#\b\bab\bc#", {{1, "ac"}}},
    {"a wrap on the last row scrolls", "~XY75,25~#abcdefghij#", {{24, std::string(74, ' ') + "abcdef"}, {25, "ghij"}}},
};

TEST(RunLoop, WhatTheScriptShows) {
  for (const Case& c : kCases) {
    vxtest::ProgramRun run;
    run.files["DEMO.VXC"] = c.script;
    run.arguments = {"DEMO", "14", "X"};
    vxtest::RunResult result = vxtest::Run(run);
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    for (int row = 1; row <= 25; ++row) {
      std::string expected;
      for (const Row& r : c.rows) {
        if (r.row == row) expected = r.text;
      }
      EXPECT_EQ(result.screen.Row(row), expected) << c.name << ", row " << row;
    }
    for (const Row& r : c.rows) {
      int column = static_cast<int>(r.text.find_first_not_of(' ')) + 1;
      EXPECT_EQ(result.screen.Attribute(column, r.row), 0x0E) << c.name << ": yellow from argument 14";
    }
    EXPECT_EQ(result.screen.cursor_column, 1) << c.name;
    EXPECT_EQ(result.screen.cursor_row, 24) << c.name;
  }
}

TEST(RunLoop, LiteralTextScrollsAtRowTwentyFive) {
  std::string script = "#";
  for (int line = 1; line <= 30; ++line) script += "line " + std::to_string(line) + "\r\n";
  script += "last#";
  vxtest::ProgramRun run;
  run.files["DEMO.VXC"] = script;
  run.arguments = {"DEMO", "7", "X"};
  vxtest::RunResult result = vxtest::Run(run);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Row(1), "line 7");
  EXPECT_EQ(result.screen.Row(24), "line 30");
  EXPECT_EQ(result.screen.Row(25), "last");
}

TEST(RunLoop, OutputWrapsAfterColumnEighty) {
  vxtest::ProgramRun run;
  run.files["DEMO.VXC"] = "#" + std::string(80, 'a') + "b\r\nc#";
  run.arguments = {"DEMO", "7", "X"};
  vxtest::RunResult result = vxtest::Run(run);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Row(1), std::string(80, 'a'));
  EXPECT_EQ(result.screen.Row(2), "b");
  EXPECT_EQ(result.screen.Row(3), "c");
}

TEST(RunLoop, LongestScriptRunsAndALongerOneIsRefused) {
  vxtest::ProgramRun run;
  run.arguments = {"BIG", "7", "X"};
  run.files["BIG.VXC"] = "#OK#" + std::string(32670 - 4, ' ');
  vxtest::RunResult fits = vxtest::Run(run);
  ASSERT_TRUE(fits.has_screen);
  EXPECT_EQ(fits.screen.Row(1), "OK");
  EXPECT_EQ(fits.exit_code, 0);

  run.files["BIG.VXC"] = "#OK#" + std::string(32670 - 3, ' ');
  vxtest::RunResult refused = vxtest::Run(run);
  ASSERT_TRUE(refused.has_screen);
  EXPECT_EQ(refused.screen.Row(1), "Script BIG.VXC Too Long (over 32670 bytes)");
  EXPECT_EQ(refused.screen.Attribute(1, 1), 0x0C);
  EXPECT_EQ(refused.exit_code, 0);

  run.files["BIG.VXC"] = "#OK#" + std::string(32670 - 4, ' ') + "\x1a" + std::string(100, 'x');
  vxtest::RunResult cut_by_ctrl_z = vxtest::Run(run);
  EXPECT_EQ(cut_by_ctrl_z.screen.Row(1), "OK");
}

}  // namespace
