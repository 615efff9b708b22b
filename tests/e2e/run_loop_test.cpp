// What a script shows: literal text, "@", plain characters, cut and open
// tokens, wrapping and scrolling, and the longest script. Each runs as it
// stands, in yellow (colour 14 of the command line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_check.h"

namespace {

using vxtest::ExpectedRow;
using vxtest::ExpectedSpan;

const std::vector<std::string> kYellow = {"DEMO", "14", "X"};

// The rows in yellow from their first glyph to their last, row 24 cleared in
// the loading line's light red, and the spans that differ from that.
vxtest::ScreenCase Yellow(const char* name, const std::string& script, const std::vector<ExpectedRow>& rows,
                          std::vector<ExpectedSpan> more = {}) {
  std::vector<ExpectedSpan> spans = {{24, 1, 80, 0x0C}};
  for (const ExpectedRow& row : rows) {
    int column = 0;
    int first = 0;
    int last = 0;
    for (unsigned char byte : row.text) {
      if ((byte & 0xC0) == 0x80) continue;  // a UTF-8 continuation: the same glyph
      ++column;
      if (byte == ' ') continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first > 0) spans.push_back({row.row, first, last, 0x0E});
  }
  spans.insert(spans.end(), more.begin(), more.end());
  return {name, script, rows, spans, 0x07, kYellow};
}

const std::string kLongToken = "~" + std::string(300, 'x') + "~";
constexpr size_t kLongestScript = 32670;

std::string ThirtyLines() {
  std::string script = "#";
  for (int line = 1; line <= 30; ++line) script += "line " + std::to_string(line) + "\r\n";
  return script + "last#";
}

// Rows 1 to 25 after thirty lines and "last": lines 7 to 30 and "last".
std::vector<ExpectedRow> LastOfThirtyLines() {
  std::vector<ExpectedRow> rows;
  for (int row = 1; row <= 24; ++row) rows.push_back({row, "line " + std::to_string(row + 6)});
  rows.push_back({25, "last"});
  return rows;
}

const vxtest::ScreenCase kCases[] = {
    Yellow("literal text across lines", "#Hello\r\nWorld#", {{1, "Hello"}, {2, "World"}}),
    Yellow("literal closed by the other mark", "#one^ ^two#", {{1, "onetwo"}}),
    Yellow("@ outside literal text", "#A#@#B#", {{1, "A"}, {2, "B"}}),
    Yellow("@ between plain letters", "x@y#Z#", {{2, "Z"}}),
    Yellow("@ and ~ inside literal text", "#a@b~c#", {{1, "a@b~c"}}),
    Yellow("plain text is not shown", "Hello there\r\nand here", {}),
    Yellow("line breaks between tokens show nothing", "#A#\r\n\r\n#B#", {{1, "AB"}}),
    Yellow("empty literal", "##", {}),
    Yellow("unclosed literal", "#Hello", {{1, "Hello"}}),
    Yellow("marks inside a command token", "~#x^~#Y#", {{1, "Y"}}),
    Yellow("token cut at 255 characters", kLongToken + "#X#", {{1, "X"}}),
    Yellow("unclosed command token", "#A#~CLEAR", {{1, "A"}}),
    Yellow("Ctrl-Z ends the script", "#A#\x1a#B#", {{1, "A"}}),
    Yellow("Ctrl-Z first", "\x1a#A#", {}),
    Yellow("bytes past the first 1024 read", "#A#" + std::string(1021, ' ') + "#B#", {{1, "AB"}}),
    Yellow("Ctrl-Z as byte 1025", "#A#" + std::string(1021, ' ') + "\x1a#B#", {{1, "A"}}),
    Yellow("Ctrl-Z as byte 1024", "#A#" + std::string(1020, ' ') + "\x1a#B#", {{1, "A"}}),
    Yellow("empty script", "", {}),
    // Byte 0 shows as a blank, written in yellow all the same.
    Yellow("control bytes as glyphs", std::string("#\x01\x7f\xb3\xdb\x00#", 7), {{1, "\u263a\u2302\u2502\u2588"}},
           {{1, 5, 5, 0x0E}}),
    Yellow("CR and LF move the cursor", "#abc\rX\ny#", {{1, "Xbc"}, {2, " y"}}),
    Yellow("backspace stops at column 1", "#\b\bab\bc#", {{1, "ac"}}),
    // The scroll moves the loading line's row up and fills row 25 in yellow.
    Yellow("a wrap on the last row scrolls", "~XY75,25~#abcdefghij#",
           {{24, std::string(74, ' ') + "abcdef"}, {25, "ghij"}},
           {{23, 1, 80, 0x0C}, {24, 1, 74, 0x07}, {25, 1, 80, 0x0E}}),
    // Six scrolls: the loading line's row moves up to row 18, rows 20 to 25 are filled in yellow.
    Yellow("literal text scrolls at row 25", ThirtyLines(), LastOfThirtyLines(),
           {{18, 1, 80, 0x0C},
            {18, 1, 7, 0x0E},
            {20, 1, 80, 0x0E},
            {21, 1, 80, 0x0E},
            {22, 1, 80, 0x0E},
            {23, 1, 80, 0x0E},
            {24, 1, 80, 0x0E},
            {25, 1, 80, 0x0E}}),
    Yellow("output wraps after column 80", "#" + std::string(80, 'a') + "b\r\nc#",
           {{1, std::string(80, 'a')}, {2, "b"}, {3, "c"}}),
    Yellow("the longest script runs", "#OK#" + std::string(kLongestScript - 4, ' '), {{1, "OK"}}),
    Yellow("a Ctrl-Z cuts a longer one to the longest",
           "#OK#" + std::string(kLongestScript - 4, ' ') + "\x1a" + std::string(100, 'x'), {{1, "OK"}}),
    {"a longer one is refused",
     "#OK#" + std::string(kLongestScript - 3, ' '),
     {{1, "Script DEMO.VXC Too Long (over 32670 bytes)"}},
     {},
     0x0C,
     kYellow,
     1,
     2,
     "",
     1},
};

TEST(RunLoop, WhatTheScriptShows) { vxtest::RunScreenCases(kCases, ""); }

}  // namespace
