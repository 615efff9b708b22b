// A whole-screen expectation for a dump: the rows that hold text, the cells
// whose attribute differs from the rest, and the attribute of every other cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace vxtest {

struct ExpectedRow {
  int row;
  std::string text;  // trailing blanks cut
};

// Columns `first` to `last` of `row` hold `attribute`.
struct ExpectedSpan {
  int row;
  int first;
  int last;
  uint8_t attribute;
};

// `text` starting at `column`, as a row shows it.
inline std::string At(int column, const std::string& text) { return std::string(column - 1, ' ') + text; }

// Every row not listed is blank; every cell not in a span holds `fill`.
inline void ExpectScreen(const Screen& screen, const std::vector<ExpectedRow>& rows,
                         const std::vector<ExpectedSpan>& spans, uint8_t fill, const std::string& label) {
  for (int row = 1; row <= 25; ++row) {
    std::string expected;
    for (const ExpectedRow& r : rows) {
      if (r.row == row) expected = r.text;
    }
    EXPECT_EQ(screen.Row(row), expected) << label << ", row " << row;
  }
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      uint8_t expected = fill;
      for (const ExpectedSpan& s : spans) {
        if (s.row == row && column >= s.first && column <= s.last) expected = s.attribute;
      }
      if (screen.Attribute(column, row) != expected && ++wrong <= 5) {
        ADD_FAILURE() << label << ", cell " << column << "," << row << ": attribute " << std::hex
                      << static_cast<int>(screen.Attribute(column, row)) << ", expected "
                      << static_cast<int>(expected);
      }
    }
  }
}

// A script run headless after a ~CLEAR~ (the loading line leaves row 24 light
// red), and the whole screen and cursor it must leave.
struct ScreenCase {
  const char* name;
  std::string script;
  std::vector<ExpectedRow> rows = {};    // every other row is blank
  std::vector<ExpectedSpan> spans = {};  // every other cell holds `fill`
  uint8_t fill = 0x07;
  std::vector<std::string> arguments = {"DEMO", "7", "X"};
  int cursor_column = 1;  // where the run leaves the cursor
  int cursor_row = 24;
};

inline void RunScreenCases(const ScreenCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ScreenCase& c = cases[i];
    ProgramRun run;
    run.files["DEMO.VXC"] = "~CLEAR~" + c.script;
    run.arguments = c.arguments;
    RunResult result = Run(run);
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    ExpectScreen(result.screen, c.rows, c.spans, c.fill, c.name);
    EXPECT_EQ(result.screen.cursor_column, c.cursor_column) << c.name;
    EXPECT_EQ(result.screen.cursor_row, c.cursor_row) << c.name;
  }
}

inline void RunScreenCases(const std::vector<ScreenCase>& cases) { RunScreenCases(cases.data(), cases.size()); }

}  // namespace vxtest
