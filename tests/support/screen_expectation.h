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

}  // namespace vxtest
