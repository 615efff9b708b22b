// ~PROGRAM, ~AUTHOR, ~HISTORY~ and ~HALT~, seen in the screen dump. A "*"
// written after a command shows where it left the cursor. The screens of
// ~HISTORY~ and ~HALT~ are golden ones: every written form of the word must
// leave the same dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/screen_check.h"

namespace {

using vxtest::At;

TEST(HeaderCommands, ProgramAndAuthorLines) {
  vxtest::RunScreenCases({
      {"~PROGRAM", "~PROGRAM Museum Tour~#*#", {{1, "Program Name: Museum Tour"}, {2, "*"}}},
      {"~AUTHOR", "~AUTHOR Museum Staff~#*#", {{1, "Programmer Name: Museum Staff"}, {2, "*"}}},
      {"other forms", "~Program a~~program b~~Author c~~author d~",
       {{1, "Program Name: a"}, {2, "Program Name: b"}, {3, "Programmer Name: c"}, {4, "Programmer Name: d"}}},
      {"mixed case and no blank do nothing", "#x#~pROGRAM a~~PROGRAM~~AUTHOR~~AUTHORa~~ProGram a~#*#", {{1, "x*"}}},
      {"the label alone", "~PROGRAM ~#*#", {{1, "Program Name:"}, {2, "*"}}},
      {"blanks kept", "~PROGRAM  Museum Tour ~~AUTHOR   x~",
       {{1, "Program Name:  Museum Tour"}, {2, "Programmer Name:   x"}}},
      {"at the cursor, in the current colours", "~XY5,3~~BCOLOR1~~YELLOW~~AUTHOR Ann~#*#",
       {{3, At(5, "Programmer Name: Ann")}, {4, "*"}},
       {{3, 5, 24, 0x1E}, {4, 1, 1, 0x1E}}},
  });
}

// The golden screen `golden` run with its script's `word` written as `form`
// (and with other arguments, when given) leaves the golden dump.
struct FormCase {
  const char* golden;
  const char* word;
  const char* form;
  std::vector<std::string> arguments = {};
};

const FormCase kFormCases[] = {
    {"history", "~HISTORY~", "~HISTORY~"},
    {"history", "~HISTORY~", "~History~"},
    {"history", "~HISTORY~", "~history~"},
    {"halt", "~HALT~", "~HALT~"},
    {"halt", "~HALT~", "~Halt~"},
    {"halt", "~HALT~", "~halt~", {"SCRIPT", "7"}},
    {"halt", "~HALT~", "~HALT~", {"SCRIPT", "7", "X"}},  // no closing screen either way
};

TEST(HeaderCommands, HistoryAndHaltInEachWrittenForm) {
  for (const FormCase& c : kFormCases) {
    std::string label = std::string(c.golden) + " with " + c.form;
    vxtest::GoldenScreen golden;
    ASSERT_TRUE(vxtest::LoadGoldenScreen(c.golden, &golden)) << label;
    std::string& script = golden.scripts.at("SCRIPT.VXC");
    size_t at = script.find(c.word);
    ASSERT_NE(at, std::string::npos) << label;
    script.replace(at, std::string(c.word).size(), c.form);
    if (!c.arguments.empty()) golden.arguments = c.arguments;
    vxtest::RunResult result = golden.ToRun().Run();
    ASSERT_TRUE(result.has_screen) << label;
    EXPECT_EQ(result.exit_code, 0) << label;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, golden.expected), "") << label;
  }
}

TEST(HeaderCommands, HistoryAndHaltOnlyAsWholeTokens) {
  vxtest::RunScreenCases({
      {"~HISTORY~ misspelt", "#x#~HISTORY ~~HiStory~~HISTORYX~#*#", {{1, "x*"}}},
      {"~HALT~ misspelt", "#a#~HALT ~~HALTED~~hALT~#*#", {{1, "a*"}}},
  });
}

}  // namespace
