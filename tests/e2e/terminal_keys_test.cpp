// The keys of the terminal TERM names, piped into the interpreter: each key
// its entry defines answers a prompt as one key without a character, and
// Shift-Tab puts nothing into a line read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"
#include "tests/support/terminfo_entries.h"

namespace {

using vxtest::At;

// A key without a character answers ~MORE~ whole, so that the line read
// after it takes just the "z" typed next; a key dropped leaves "z" to ~MORE~
// and the line empty, a key taken apart leaves its bytes in the line.
TEST(TerminalKeys, EachKeyOfTheEntryAnswersOnePrompt) {
  const std::string kScript = "~CLEAR~~MORE~~GET A~#[#~USE A~#]#";
  const vxtest::ScreenExpectation kOneKey{
      {{22, At(25, "--Press Any Key To Continue--")}, {23, "z"}, {24, "[z"}, {25, "]"}}};
  for (const char* terminal : {"cons25", "sun", "mach-color", "ansi", "linux", "xterm"}) {
    std::optional<std::string> backspace = vxtest::TputString(terminal, "kbs");
    for (const vxtest::KeyCapability& capability : vxtest::kKeyCapabilities) {
      std::optional<std::string> sequence = vxtest::TputString(terminal, capability.name);
      if (!sequence || sequence->empty()) continue;
      bool del = *sequence == "\x7f" && backspace != "\x7f";
      if ((*sequence)[0] != '\x1b' && !del) continue;  // a control character is that character
      std::string label = std::string("TERM=") + terminal + " " + capability.name;
      vxtest::RunResult result =
          vxtest::ScriptRun(kScript).Setting(std::string("TERM=") + terminal).Keys(*sequence + "z\r").Run();
      ASSERT_TRUE(result.has_screen) << label;
      EXPECT_EQ(result.exit_code, 0) << label;
      EXPECT_EQ(vxtest::CompareScreens(result.screen, kOneKey), "") << label;
    }
  }
}

TEST(TerminalKeys, ShiftTabPutsNothingIntoALine) {
  struct Case {
    const char* name;
    std::string term;
    std::string keys;
  };
  const Case kCases[] = {
      {"the Linux console", "TERM=linux", "a\x1b\tb\r"},
      {"the Linux console's form with no entry", "TERM=", "a\x1b\tb\r"},
      {"xterm", "TERM=xterm", "a\x1b[Zb\r"},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = vxtest::ScriptRun("~CLEAR~~GET A~#[#~USE A~#]#").Setting(c.term).Keys(c.keys).Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, vxtest::ScreenExpectation{{{1, "ab"}, {2, "[ab"}, {3, "]"}}}),
              "")
        << c.name;
  }
}

}  // namespace
