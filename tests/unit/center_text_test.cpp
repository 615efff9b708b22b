// CenterText's column rule, on a console of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/text_helpers.h"
#include "process/console.h"
#include "process/chain.h"

namespace {

std::string RowText(int row) {
  std::string text;
  for (int column = 0; column < screen::kColumns; ++column) {
    text += static_cast<char>(chain::State().screen.cells[row - 1][column].character);
  }
  return text;
}

TEST(CenterText, StartColumnIsFortyLessHalfTheLengthTruncatedTowardZero) {
  struct Case {
    size_t length;
    int row;
    int column;  // 0: the text goes where the cursor stands (column 3, row 7 here)
  };
  const Case cases[] = {
      {0, 5, 40},  {1, 5, 39},  {2, 5, 39},  {3, 5, 38},  {5, 12, 37}, {22, 24, 29}, {29, 24, 25},
      {77, 5, 1},  {78, 5, 1},  {79, 5, 0},  {80, 5, 0},  {81, 5, 0},   {82, 5, 0},
      {255, 5, 0}, {5, 0, 0},   {5, 26, 0},  {5, 1, 37},
  };
  for (const Case& c : cases) {
    console::InitialiseDetached();
    console::MoveCursor(3, 7);
    std::string text(c.length, 'x');
    interpreter::CenterText(static_cast<uint8_t>(c.row), text);
    int row = c.column == 0 ? 7 : c.row;
    int column = c.column == 0 ? 3 : c.column;
    if (c.length > 0) {
      size_t first = RowText(row).find('x');
      EXPECT_EQ(static_cast<int>(first) + 1, column) << c.length << " on row " << c.row;
    }
    // The line is ended: the cursor stands at column 1 of a later row.
    EXPECT_EQ(console::CursorColumn(), 1) << c.length;
  }
}

TEST(CenterText, RowTwentyFiveScrollsTheWindow) {
  console::InitialiseDetached();
  interpreter::CenterText(25, "Hello");
  EXPECT_EQ(RowText(24).substr(36, 5), "Hello");
  EXPECT_EQ(console::CursorRow(), 25);
  EXPECT_EQ(console::CursorColumn(), 1);
}

}  // namespace
