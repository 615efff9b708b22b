// The colour words, ~CLEAR~, ~XY, ~ASCII, ~COLOR, ~BCOLOR, ~BACK and ~CENTER,
// seen in the screen dump. A "*" written after a command shows where it left
// the cursor, since the interpreter puts the cursor on row 24 when it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/screen_check.h"

namespace {

using vxtest::At;

using Case = vxtest::ScreenCase;

const Case kCursorAndCharacterCases[] = {
    {"~XY moves the cursor", "~XY10,5~#*#", {{5, At(10, "*")}}},
    {"~XY skips leading blanks", "~XY 10, 5~#*#", {{5, At(10, "*")}}},
    {"~XY in its other two forms", "~Xy3,2~#a#~xy5,3~#b#", {{2, At(3, "a")}, {3, At(5, "b")}}},
    {"~XY mixed case is no command", "#a#~xY5,3~#*#", {{1, "a*"}}},
    {"~XY trailing blank in the column", "#a#~XY10 ,5~#*#", {{1, "a*"}}},
    {"~XY without a comma", "#a#~XY10~#*#", {{1, "a*"}}},
    {"~XY with an empty column", "#a#~XY,5~#*#", {{1, "a*"}}},
    {"~XY column cut to five characters", "~XY000010,5~#*#", {{5, "*"}}},
    {"~XY row cut to five characters", "#a#~XY3,000005~#*#", {{1, "a*"}}},
    {"~XY low 8 bits of the column", "~XY266,5~#*#", {{5, At(10, "*")}}},
    {"~XY hexadecimal", "~XY$A,$5~#*#", {{5, At(10, "*")}}},
    {"~XY row field 5,3", "#a#~XY10,5,3~#*#", {{1, "a*"}}},
    {"~XY the last cell, whose write scrolls", "~XY80,25~#*#", {{24, At(80, "*")}}},
    {"~XY outside the window", "#a#~XY81,5~~XY0,5~~XY10,26~~XY10,0~~XY-1,5~#*#", {{1, "a*"}}},
    {"~ASCII writes one character", "~ASCII65~~Ascii66~~ascii67~#*#", {{1, "ABC*"}}},
    {"~ASCII low 8 bits", "~ASCII321~~ASCII$DB~#*#", {{1, "A\u2588*"}}},
    {"~ASCII that does not convert writes code 0", "#a#~ASCII~~ASCII65 ~#b#", {{1, "a  b"}}},
    {"~ASCII7 is the bell, not a character", "#a#~ASCII7~#b#", {{1, "ab"}}},
    {"~ASCII13 and ~ASCII10 move the cursor", "#abc#~ASCII13~#X#~ASCII10~#y#", {{1, "Xbc"}, {2, " y"}}},
    {"~ASCII8 moves one column left", "#ab#~ASCII8~#c#", {{1, "ac"}}},
    {"~CLEAR~ in three forms", "#a#~CLEAR~#b#~Clear~#c#~clear~#*#", {{1, "*"}}},
    {"~CLEAR~ misspelt does nothing", "#a#~cLEAR~~CLEAR ~~ CLEAR~#*#", {{1, "a*"}}},
    {"~CLEAR~ after ~BCOLOR1~ leaves a blue screen", "#junk#~BCOLOR1~~CLEAR~#*#", {{1, "*"}}, {}, 0x17},
};

TEST(ScreenCommands, CursorAndCharacters) {
  vxtest::RunScreenCases(kCursorAndCharacterCases);
}

const Case kColourCases[] = {
    {"~COLOR sets the foreground", "~COLOR14~#a#~Color9~#b#~color2~#c#", {{1, "abc"}},
     {{1, 1, 1, 0x0E}, {1, 2, 2, 0x09}, {1, 3, 3, 0x02}}},
    {"~COLOR~ empty is black", "~COLOR~#a#", {{1, "a"}}, {{1, 1, 1, 0x00}}},
    {"~COLOR20~ is blinking red", "~COLOR20~#a#", {{1, "a"}}, {{1, 1, 1, 0x84}}},
    {"~COLOR256~ is black without blinking", "~COLOR20~~COLOR256~#a#", {{1, "a"}}, {{1, 1, 1, 0x00}}},
    {"~COLOR-1~ is blinking white", "~COLOR-1~#a#", {{1, "a"}}, {{1, 1, 1, 0x8F}}},
    {"~COLOR keeps the background", "~BCOLOR1~~COLOR14~#a#", {{1, "a"}}, {{1, 1, 1, 0x1E}}},
    {"~cOLOR4~ is no command", "~cOLOR4~#a#", {{1, "a"}}},
    {"~BCOLOR15~ is light grey", "~BCOLOR15~#a#", {{1, "a"}}, {{1, 1, 1, 0x77}}},
    {"~BCOLOR14~ is brown", "~Bcolor14~#a#", {{1, "a"}}, {{1, 1, 1, 0x67}}},
    {"~BCOLOR keeps foreground and blinking", "~COLOR20~~bcolor1~#a#", {{1, "a"}}, {{1, 1, 1, 0x94}}},
    {"~BCOLOR~ empty is black", "~BCOLOR1~~BCOLOR~#a#", {{1, "a"}}},
    {"~RED~ after ~COLOR20~ stops blinking, keeps the background", "~BCOLOR1~~COLOR20~#a#~RED~#b#",
     {{1, "ab"}}, {{1, 1, 1, 0x94}, {1, 2, 2, 0x14}}},
    {"~BACK never matches a colour word", "~BCOLOR1~~BACK RED~~Back BLUE~~back WHITE~~BACK~~BACKRED~~BACK 4~#a#",
     {{1, "a"}}, {{1, 1, 1, 0x17}}},
    {"a scroll fills in the current colours", "~XY1,25~~BCOLOR2~#a\r\n#", {{24, "a"}},
     {{24, 1, 1, 0x27}, {25, 1, 80, 0x27}}},
};

TEST(ScreenCommands, Colours) { vxtest::RunScreenCases(kColourCases); }

// Each word in its three forms sets its colour on a blue background and stops
// the blinking of colour 29; every other mixture of case leaves colour 29.
TEST(ScreenCommands, ColourWordsInTheirThreeForms) {
  struct Word {
    const char* forms[3];
    uint8_t colour;
  };
  const Word kWords[] = {
      {{"~RED~", "~Red~", "~red~"}, 4},          {{"~BLUE~", "~Blue~", "~blue~"}, 1},
      {{"~GREEN~", "~Green~", "~green~"}, 2},    {{"~WHITE~", "~White~", "~white~"}, 15},
      {{"~BLACK~", "~Black~", "~black~"}, 0},    {{"~CYAN~", "~Cyan~", "~cyan~"}, 3},
      {{"~YELLOW~", "~Yellow~", "~yellow~"}, 14}, {{"~MAGENTA~", "~Magenta~", "~magenta~"}, 5},
  };
  const char* kNotWords[] = {"~rEd~", "~rED~", "~REd~", "~RED ~", "~ RED~", "~REDD~"};
  std::string script = "~BCOLOR1~";
  std::vector<vxtest::ExpectedSpan> spans;
  std::string shown;
  for (const Word& word : kWords) {
    for (const char* form : word.forms) {
      script += std::string("~COLOR29~") + form + "#x#";
      shown += "x";
      spans.push_back({1, static_cast<int>(shown.size()), static_cast<int>(shown.size()),
                       static_cast<uint8_t>(0x10 | word.colour)});
    }
  }
  for (const char* not_word : kNotWords) {
    script += std::string("~COLOR29~") + not_word + "#y#";
    shown += "y";
    spans.push_back({1, static_cast<int>(shown.size()), static_cast<int>(shown.size()), 0x9D});
  }
  vxtest::RunScreenCases(std::vector<Case>{{"colour words", script, {{1, shown}}, spans}});
}

const std::string kText76(76, 'o');
const std::string kText77(77, 'p');
const std::string kText78(78, 'q');
const std::string kText79(79, 'r');
const std::string kText80(80, 's');

const Case kCenterCases[] = {
    // The layouts, row by row.
    {"worked example", "~CENTER12 <Hello>~#*#", {{12, At(37, "Hello")}, {13, "*"}}},
    {"blank and 5", "~CENTER 5 <Hello>~#*#", {{5, At(37, "Hello")}, {6, "*"}}},
    {"5 then the separator", "~CENTER5 <Hello>~#*#", {{5, At(38, "Hell")}, {6, "*"}}},
    {"12 without a separator", "~CENTER12<Hello>~#*#", {{1, At(38, "Hell")}, {2, "*"}}},
    {"blank, 12 and a blank", "~CENTER 12 <Hello>~#*#", {{12, At(37, "Hello>")}, {13, "*"}}},
    {"12 and a trailing blank", "#a#~CENTER12  <Hello>~#*#", {{1, "a*"}}},
    {"empty row field", "#a#~CENTER5<Hello>~#*#", {{1, "a*"}}},
    {"no <", "#a#~CENTER12 Hello~#*#", {{1, "a*"}}},
    {"no >", "#a#~CENTER12 <Hello~#*#", {{1, "a"}, {13, "*"}}},
    {"no row 99", "~XY5,3~~CENTER99 <Hello>~#*#", {{3, At(5, "Hello")}, {4, "*"}}},
    // Rows, forms and colours.
    {"row with a leading zero", "~CENTER05 <Hello>~", {{5, At(37, "Hello")}}},
    {"any separator", "~CENTER12:<Hello>~", {{12, At(37, "Hello")}}},
    {"hexadecimal row", "~CENTER$C <Hello>~", {{12, At(37, "Hello")}}},
    {"row -1 is outside the window", "~XY5,3~~CENTER-1 <Hi>~", {{3, At(5, "Hi")}}},
    {"other forms", "~Center10 <Hi>~~center11 <Ho>~~CEnter12 <No>~", {{10, At(39, "Hi")}, {11, At(39, "Ho")}}},
    {"row 25 scrolls the window", "#top#~CENTER25 <Bottom>~#*#", {{24, At(37, "Bottom")}, {25, "*"}}},
    {"current colours", "~BCOLOR4~~YELLOW~~CENTER12 <Hello>~", {{12, At(37, "Hello")}}, {{12, 37, 41, 0x4E}}},
    // Long texts.
    {"76 characters start at column 2", "~CENTER12 <" + kText76 + ">~", {{12, At(2, kText76)}}},
    {"77 characters start at column 1", "~CENTER12 <" + kText77 + ">~", {{12, kText77}}},
    {"78 characters start at column 1", "~CENTER12 <" + kText78 + ">~", {{12, kText78}}},
    {"79 characters stay at the cursor", "~XY3,2~~CENTER12 <" + kText79 + ">~#*#",
     {{2, At(3, kText79.substr(0, 78))}, {3, "r"}, {4, "*"}}},
    {"80 characters stay at the cursor", "~XY3,2~~CENTER12 <" + kText80 + ">~#*#",
     {{2, At(3, kText80.substr(0, 78))}, {3, "ss"}, {4, "*"}}},
};

TEST(ScreenCommands, CenterLayouts) { vxtest::RunScreenCases(kCenterCases); }

}  // namespace
