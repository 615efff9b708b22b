// The line read of ~GET and of the file-name prompt keeps at most 126 typed
// characters: on both sides of the limit, what the variable or the name
// keeps, what the echo shows, and that keys past the limit are dropped while
// Backspace and Enter still work.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::ExpectedRow;
using vxtest::ExpectedSpan;

constexpr size_t kLineLimit = 126;
constexpr int kColumns = 80;

// `count` characters that tell their place: "1234567890" over and over.
std::string Typed(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + (i + 1) % 10);
  return text;
}

// `text` written from column 1 of `row`, wrapping after column 80.
std::vector<ExpectedRow> Wrapped(int row, const std::string& text) {
  std::vector<ExpectedRow> rows;
  for (size_t at = 0; at < text.size(); at += kColumns) rows.push_back({row++, text.substr(at, kColumns)});
  return rows;
}

struct Case {
  const char* name;
  std::string keys;  // the line, up to its end
  std::string kept;  // what the read keeps
};

const Case kCases[] = {
    {"125 characters: all kept", Typed(125) + "\r", Typed(125)},
    {"126 characters: all kept", Typed(126) + "\r", Typed(126)},
    {"127 characters: the last one dropped", Typed(127) + "\r", Typed(126)},
    {"200 characters: the first 126 kept", Typed(200) + "\r", Typed(126)},
    {"a line feed ends the line past the limit too", Typed(127) + "\n", Typed(126)},
    {"Backspace past the limit takes back the 126th", Typed(126) + "xyz\bQ\r", Typed(125) + "Q"},
};

// ~GET A, then the line in LINE.TXT and on the screen by ~USE; a second ~GET
// takes the next line, so nothing typed past the limit is left over for it.
TEST(LineRead, GetKeepsAtMost126Characters) {
  for (const Case& c : kCases) {
    vxtest::RunResult result =
        vxtest::ScriptRun("~CLEAR~~GET A~~OPEN LINE.TXT~~APPEND A~~USE A~#*#~GET B~~APPEND B~")
            .Keys(c.keys + "next\r")
            .Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(result.File("LINE.TXT"), c.kept + "\r\nnext\r\n") << c.name;
    // The echo on rows 1 and 2, the ~USE below it, then "*" and the next line's echo.
    std::vector<ExpectedRow> rows = Wrapped(1, c.kept);
    for (const ExpectedRow& row : Wrapped(3, c.kept)) rows.push_back(row);
    rows.push_back({5, "*next"});
    EXPECT_EQ(vxtest::CompareScreens(result.screen, vxtest::ScreenExpectation{rows}), "") << c.name;
  }
}

// The prompt's line is the script's name, of which 64 characters count; the
// echo shows what the line kept. A Ctrl-C at the script's own ~GET ends the
// run with the screen as the start left it.
TEST(LineRead, ThePromptKeepsAtMost126Characters) {
  const std::string name = Typed(64);
  for (size_t count : {size_t{125}, size_t{126}, size_t{127}, size_t{200}}) {
    std::string label = std::to_string(count) + " characters at the prompt";
    vxtest::RunResult result =
        vxtest::ScriptRun().File(name, "~XY1,10~~GET A~").Keys(Typed(count) + "\r\x03").Run();
    ASSERT_TRUE(result.has_screen) << label;
    EXPECT_EQ(result.exit_code, 255) << label;
    // "Loading Script NAME Please Wait" is 91 characters: written from column 1
    // of row 24, it wraps and scrolls the window a row, the prompt's row with it.
    std::string echo = Typed(std::min(count, kLineLimit));
    std::vector<ExpectedRow> rows = Wrapped(1, echo);
    rows.push_back({10, "^C"});
    rows.push_back({23, "Loading Script " + name});
    // Red without a colour word; the rows of the loading line in its light red.
    const std::vector<ExpectedSpan> spans = {{1, 1, kColumns, 0x04},
                                             {2, 1, static_cast<int>(echo.size()) - kColumns, 0x04},
                                             {10, 1, 2, 0x04},
                                             {23, 1, kColumns, 0x0C},
                                             {24, 1, kColumns, 0x0C},
                                             {25, 1, kColumns, 0x0C}};
    EXPECT_EQ(vxtest::CompareScreens(result.screen, vxtest::ScreenExpectation{rows, spans, 0x07, 1, 11}), "")
        << label;
  }
}

}  // namespace
