// The one drawing of a cell, pixel by pixel: the ninth column, a glyph in its
// own background, the cursor, both phases of the blinking, bright backgrounds.
#include "screen/cell_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screen::CellLook;

// A glyph whose lines tell the columns apart: the leftmost pixel, the
// eighth, a full line, and a line where the cursor stands.
constexpr uint8_t kGlyph[screen::kCellHeight] = {0x80, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3C, 0};

constexpr CellLook kPlain = {};
constexpr CellLook kCursor = {.cursor = true};
constexpr CellLook kHidden = {.blink_shown = false};
constexpr CellLook kCursorHidden = {.cursor = true, .blink_shown = false};
constexpr CellLook kBright = {.bright_backgrounds = true};
constexpr CellLook kBrightHidden = {.blink_shown = false, .bright_backgrounds = true};

struct Line {
  int line;
  const char* pixels;  // a colour number's hex digit a pixel
};

struct Case {
  const char* name;
  uint8_t byte;
  uint8_t attribute;
  CellLook look;
  char background;           // every pixel of a line not listed
  std::vector<Line> lines;   // the lines that hold more than the background
  bool changes_with_blink;
};

TEST(CellDrawing, EveryPixelOfACell) {
  const std::vector<Line> kGrey = {{0, "700000000"}, {1, "000000070"}, {2, "777777770"}, {14, "007777000"}};
  const std::vector<Line> kGreyJoined = {{0, "700000000"}, {1, "000000077"}, {2, "777777777"}, {14, "007777000"}};
  const Case kCases[] = {
      {"yellow on blue", 'A', 0x1E, kPlain, '1', {{0, "E11111111"}, {1, "1111111E1"}, {2, "EEEEEEEE1"}, {14, "11EEEE111"}}, false},
      {"0xBF: the ninth column is background", 0xBF, 0x07, kPlain, '0', kGrey, false},
      {"0xC0: the ninth column repeats the eighth", 0xC0, 0x07, kPlain, '0', kGreyJoined, false},
      {"0xDF: the ninth column repeats the eighth", 0xDF, 0x07, kPlain, '0', kGreyJoined, false},
      {"0xE0: the ninth column is background", 0xE0, 0x07, kPlain, '0', kGrey, false},
      {"a glyph in its own background shows nothing", 'A', 0x77, kPlain, '7', {}, false},
      {"nor its cursor", 'A', 0x44, kCursor, '4', {}, false},
      {"the cursor: lines 13 and 14 in the glyph's colour", 'A', 0x07, kCursor, '0',
       {{0, "700000000"}, {1, "000000070"}, {2, "777777770"}, {13, "777777777"}, {14, "777777777"}}, true},
      {"the cursor in the blinking's hidden phase", 'A', 0x07, kCursorHidden, '0', kGrey, true},
      {"blinking text, its visible phase", 'A', 0x87, kPlain, '0', kGrey, true},
      {"blinking text, its hidden phase", 'A', 0x87, kHidden, '0', {}, true},
      {"blinking text and the cursor, hidden", 'A', 0x87, kCursorHidden, '0', {}, true},
      {"text that does not blink, hidden phase", 'A', 0x07, kHidden, '0', kGrey, false},
      {"blinking in its own background", 'A', 0x80, kPlain, '0', {}, false},
      {"bright backgrounds: bit 7 is dark grey's", 'A', 0x87, kBright, '8',
       {{0, "788888888"}, {1, "888888878"}, {2, "777777778"}, {14, "887777888"}}, false},
      {"bright backgrounds: nothing blinks", 'A', 0x87, kBrightHidden, '8',
       {{0, "788888888"}, {1, "888888878"}, {2, "777777778"}, {14, "887777888"}}, false},
      {"bright backgrounds: grey on white shows", 'A', 0xF7, kBright, 'F',
       {{0, "7FFFFFFFF"}, {1, "FFFFFFF7F"}, {2, "77777777F"}, {14, "FF7777FFF"}}, false},
      {"grey on grey without them shows nothing", 'A', 0xF7, kPlain, '7', {}, false},
      {"bright backgrounds: dark grey on dark grey shows nothing", 'A', 0x88, kBright, '8', {}, false},
      {"bright backgrounds: the cursor still blinks", 'A', 0x87, {.cursor = true, .bright_backgrounds = true}, '8',
       {{0, "788888888"}, {1, "888888878"}, {2, "777777778"}, {13, "777777777"}, {14, "777777777"}}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen::CellPixels cell;
    screen::DrawCell(c.byte, c.attribute, kGlyph, c.look, cell);
    for (int line = 0; line < screen::kCellHeight; ++line) {
      std::string expected(screen::kCellWidth, c.background);
      for (const Line& listed : c.lines) {
        if (listed.line == line) expected = listed.pixels;
      }
      std::string drawn;
      for (uint8_t colour : cell[line]) drawn += colour < 16 ? "0123456789ABCDEF"[colour] : '?';
      EXPECT_EQ(drawn, expected) << "line " << line;
    }
    EXPECT_EQ(screen::ChangesWithBlink(c.attribute, c.look), c.changes_with_blink);
  }
}

}  // namespace
