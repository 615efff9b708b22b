// Screens compared cell by cell; a difference reads as the dump would show it.
#include "tests/support/screen_check.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/script_run.h"

namespace vxtest {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kAttributesShown = 5;  // cells of other attributes told one by one

// Glyphs in a UTF-8 text: every byte that does not continue a sequence.
int GlyphCount(const std::string& text) {
  int count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string Hex(uint8_t attribute) {
  char text[3];
  snprintf(text, sizeof text, "%02x", attribute);
  return text;
}

}  // namespace

Screen ScreenExpectation::Build() const {
  Screen screen;
  screen.rows.assign(kRows, std::string(kColumns, ' '));
  for (const ExpectedRow& row : rows) {
    std::string text = row.text;
    int glyphs = GlyphCount(text);
    if (glyphs < kColumns) text.append(static_cast<size_t>(kColumns - glyphs), ' ');
    screen.rows.at(static_cast<size_t>(row.row - 1)) = text;
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      uint8_t attribute = fill;
      for (const ExpectedSpan& span : spans) {
        if (span.row == row && column >= span.first && column <= span.last) attribute = span.attribute;
      }
      screen.attributes[row - 1][column - 1] = attribute;
    }
  }
  screen.cursor_column = cursor_column;
  screen.cursor_row = cursor_row;
  screen.bright_backgrounds = bright_backgrounds;
  return screen;
}

std::string CompareScreens(const Screen& shown, const Screen& expected) {
  if (shown.rows.size() != kRows) return "no screen dump\n";
  if (expected.rows.size() != kRows) return "no expected screen\n";
  std::string differences;
  for (int row = 1; row <= kRows; ++row) {
    if (shown.Row(row) != expected.Row(row)) {
      differences += "row " + std::to_string(row) + ": \"" + shown.Row(row) + "\"\n   expected \"" +
                     expected.Row(row) + "\"\n";
    }
  }
  int other = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (shown.Attribute(column, row) == expected.Attribute(column, row)) continue;
      if (++other <= kAttributesShown) {
        differences += "cell " + std::to_string(column) + "," + std::to_string(row) + ": attribute " +
                       Hex(shown.Attribute(column, row)) + ", expected " + Hex(expected.Attribute(column, row)) + "\n";
      }
    }
  }
  if (other > kAttributesShown) differences += std::to_string(other) + " cells of other attributes in all\n";
  if (shown.bright_backgrounds != expected.bright_backgrounds) {
    differences += std::string("backgrounds ") + (shown.bright_backgrounds ? "bright" : "blinking") + ", expected " +
                   (expected.bright_backgrounds ? "bright" : "blinking") + "\n";
  }
  if (shown.cursor_column != expected.cursor_column || shown.cursor_row != expected.cursor_row) {
    differences += "cursor " + std::to_string(shown.cursor_column) + "," + std::to_string(shown.cursor_row) +
                   ", expected " + std::to_string(expected.cursor_column) + "," +
                   std::to_string(expected.cursor_row) + "\n";
  }
  return differences;
}

void RunScreenCases(std::span<const ScreenCase> cases, const std::string& opening) {
  for (const ScreenCase& c : cases) {
    RunResult result = ScriptRun(opening + c.script).Arguments(c.arguments).Keys(c.keys).Run();
    if (!result.has_screen) {
      ADD_FAILURE() << c.name << ": no screen dump";
      continue;
    }
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    ScreenExpectation expected{c.rows, c.spans, c.fill, c.cursor_column, c.cursor_row, c.bright_backgrounds};
    EXPECT_EQ(CompareScreens(result.screen, expected), "") << c.name;
  }
}

}  // namespace vxtest
