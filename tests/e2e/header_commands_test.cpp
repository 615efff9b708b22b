// ~PROGRAM, ~AUTHOR, ~HISTORY~ and ~HALT~, seen in the screen dump. A "*"
// written after a command shows where it left the cursor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/screen_expectation.h"

namespace {

using vxtest::At;

const std::string kBanner = "Veltrax Command Script Interpreter  Version 7.01 Beta";

const char* const kHistory[] = {
    "Veltrax Command Script Interpreter  Version 7.01 Beta",
    "by the Veltrax project",
    "Support: see the Veltrax documentation (README.md)",
    "",
    "The latest copy can be downloaded from: ",
    "",
    "  the Veltrax project (see its documentation, README.md)",
    "",
};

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

// The information screen's rows, then a "*" at column 1 of `marker_row`.
std::vector<vxtest::ExpectedRow> HistoryRows(int marker_row) {
  std::vector<vxtest::ExpectedRow> rows;
  for (int line = 1; line <= 8; ++line) {
    std::string text = kHistory[line - 1];
    rows.push_back({line, text.substr(0, text.find_last_not_of(' ') + 1)});
  }
  rows.push_back({marker_row, "*"});
  return rows;
}

// Every byte the screen wrote, and the "*", in `attribute`.
std::vector<vxtest::ExpectedSpan> HistorySpans(uint8_t attribute, int marker_row) {
  std::vector<vxtest::ExpectedSpan> spans;
  for (int line = 1; line <= 8; ++line) {
    int length = static_cast<int>(std::string(kHistory[line - 1]).size());
    if (length > 0) spans.push_back({line, 1, length, attribute});
  }
  spans.push_back({marker_row, 1, 1, attribute});
  return spans;
}

TEST(HeaderCommands, HistoryScreen) {
  vxtest::RunScreenCases({
      {"light red on a blue screen, the script going on at row 9", "#gone#~BCOLOR1~~HISTORY~#*#", HistoryRows(9),
       HistorySpans(0x1C, 9), 0x17},
      {"capital first letter", "~History~#*#", HistoryRows(9), HistorySpans(0x0C, 9)},
      {"small letters", "~history~#*#", HistoryRows(9), HistorySpans(0x0C, 9)},
      {"blinking stops and light red stays", "~COLOR20~~HISTORY~~XY1,20~#*#", HistoryRows(20), HistorySpans(0x0C, 20),
       0x84},
      {"not a whole token", "#x#~HISTORY ~~HiStory~~HISTORYX~#*#", {{1, "x*"}}},
  });
}

TEST(HeaderCommands, Halt) {
  const std::vector<vxtest::ExpectedRow> kBannerOnly = {{24, At(13, kBanner)}};
  vxtest::RunScreenCases({
      {"nothing after it runs", "#before#~HALT~~CLEAR~#after#", kBannerOnly, {}, 0x07, {"DEMO", "7", "X"}, 1, 25},
      {"no closing screen with one argument", "~Halt~#after#", kBannerOnly, {}, 0x04, {"DEMO"}, 1, 25},
      {"small letters, in the current colours", "~BCOLOR1~~YELLOW~~halt~", kBannerOnly, {}, 0x1E, {"DEMO", "7"}, 1,
       25},
      {"not the exact token", "#a#~HALT ~~HALTED~~hALT~#*#", {{1, "a*"}}},
  });
}

}  // namespace
