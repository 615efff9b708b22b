// The one comparison of a screen dump with the screen it should be: every
// glyph, every attribute and the cursor. The expected screen is a golden dump
// under tests/golden or an expectation written in the test.
#pragma once

#include <cstdint>
#include <span>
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

// A whole screen: every row not listed is blank, every cell outside the spans
// holds `fill` (a later span wins over an earlier one), and the cursor.
struct ScreenExpectation {
  std::vector<ExpectedRow> rows = {};
  std::vector<ExpectedSpan> spans = {};
  uint8_t fill = 0x07;
  int cursor_column = 1;
  int cursor_row = 24;
  bool bright_backgrounds = false;

  Screen Build() const;
};

// How `shown` differs from `expected`, a line for each row of other glyphs,
// for the first cells of other attributes and for the cursor; empty when they
// are the same.
std::string CompareScreens(const Screen& shown, const Screen& expected);
inline std::string CompareScreens(const Screen& shown, const ScreenExpectation& expected) {
  return CompareScreens(shown, expected.Build());
}

// A script run headless after the runner's opening, and the whole screen,
// cursor and exit code it must leave.
struct ScreenCase {
  const char* name;
  std::string script;                    // DEMO.VXC
  std::vector<ExpectedRow> rows = {};    // every other row is blank
  std::vector<ExpectedSpan> spans = {};  // every other cell holds `fill`
  uint8_t fill = 0x07;
  std::vector<std::string> arguments = {"DEMO", "7", "X"};
  int cursor_column = 1;  // where the run leaves the cursor
  int cursor_row = 24;
  std::string keys = "";
  int exit_code = 0;
  bool bright_backgrounds = false;  // the blink bit shows a bright background (~+ICE~)
};

// Each case's script runs after `opening`; ~CLEAR~ wipes the loading line,
// which leaves row 24 light red.
void RunScreenCases(std::span<const ScreenCase> cases, const std::string& opening = "~CLEAR~");
inline void RunScreenCases(const std::vector<ScreenCase>& cases, const std::string& opening = "~CLEAR~") {
  RunScreenCases(std::span<const ScreenCase>(cases), opening);
}

}  // namespace vxtest
