// The argument rules the commands and vxcheck share, read off tokens and
// argument texts as scripts write them.
#include <gtest/gtest.h>

#include <string>

#include "language/arguments.h"

namespace {

using namespace language;

// Runs argument texts through the parsing functions and compares the parts with tables of expected
// results, which fix how odd spellings are cut as well as tidy ones. CenterArguments is given the
// whole token, the other functions only the text behind the command. The loops use EXPECT checks,
// so a mismatch names its case and the later cases still run. No state passes from one case or
// test to the next.
TEST(Arguments, CenterRowFieldAndText) {
  struct Case {
    const char* token;
    const char* row_field;
    bool converts;
    int row;
    const char* text;
  };
  // The row field ends one character short of "<", whatever stands there: "12 <" gives "12" but
  // "12<" gives "1". The text starts after "<", and its length in these cases is the token's
  // length less 13: 18 characters give "Hello", 17 give "Hell" and 19 give "Hello>". Without "<"
  // the rest of the token is the row field; without ">" the text is empty.
  const Case cases[] = {
      {"~CENTER12 <Hello>~", "12", true, 12, "Hello"},
      {"~CENTER 5 <Hello>~", " 5", true, 5, "Hello"},
      {"~CENTER5 <Hello>~", "5", true, 5, "Hell"},
      {"~CENTER12<Hello>~", "1", true, 1, "Hell"},
      {"~CENTER 12 <Hello>~", " 12", true, 12, "Hello>"},
      {"~CENTER12  <Hello>~", "12 ", false, 0, "Hello>"},
      {"~CENTER5<Hello>~", "", false, 0, "Hel"},
      {"~CENTER12 Hello~", "12 Hello~", false, 0, ""},
      {"~CENTER12 <Hello~", "12", true, 12, ""},
      {"~CENTER99 <Hello>~", "99", true, 99, "Hello"},
  };
  for (const Case& c : cases) {
    CenterParts parts = CenterArguments(c.token);
    EXPECT_EQ(std::string(parts.row_field), c.row_field) << c.token;
    // An error position of 0 means that the field converted. A leading blank is accepted, as in "
    // 5"; a trailing blank or an empty field is not.
    EXPECT_EQ(parts.row.error_position == 0, c.converts) << c.token;
    if (c.converts) {
      EXPECT_EQ(parts.row.value, c.row) << c.token;
    }
    EXPECT_EQ(std::string(parts.text), c.text) << c.token;
  }
}

TEST(Arguments, NumberFieldsOfXyAndSound) {
  struct Case {
    const char* argument;
    bool has_comma;
    const char* first;
    const char* second;
    int first_value;
    int second_value;
  };
  // The first comma splits, so "10,5,3" leaves "5,3", which fails to convert and gives 0. A field
  // keeps at most five characters: "000010" is cut to "00001" and reads as 1, not 10. Without a
  // comma the whole text is the second field.
  const Case cases[] = {
      {"10,5", true, "10", "5", 10, 5},     {" 10, 5", true, " 10", " 5", 10, 5},
      {"10", false, "", "10", 0, 10},       {"000010,5", true, "00001", "5", 1, 5},
      {"10,5,3", true, "10", "5,3", 10, 0}, {"1000,100000", true, "1000", "10000", 1000, 10000},
      {",300", true, "", "300", 0, 300},
  };
  for (const Case& c : cases) {
    NumberFieldPair fields = XyArguments(c.argument);
    EXPECT_EQ(fields.has_comma, c.has_comma) << c.argument;
    EXPECT_EQ(std::string(fields.first.counted), c.first) << c.argument;
    EXPECT_EQ(std::string(fields.second.counted), c.second) << c.argument;
    EXPECT_EQ(fields.first.number.value, c.first_value) << c.argument;
    EXPECT_EQ(fields.second.number.value, c.second_value) << c.argument;
    // SoundArguments must cut the second field just as XyArguments does.
    EXPECT_EQ(std::string(SoundArguments(c.argument).second.counted), c.second) << c.argument;
  }
}

TEST(Arguments, ConditionParts) {
  struct Case {
    const char* condition;
    const char* name;
    const char* value;
    const char* target;
    const char* reference;  // null when the value holds no "*"
  };
  // The target starts two characters after the first ">", so "<yes>NEXT" loses its N. The value's
  // length fits the position of ">" less 4, which suits a one-letter name; in "NOT A=<x>>B" that
  // is 9 - 4 = 5, so the value runs on to the end. With no ">" the position counts as 0, and the
  // target starts at character 2.
  const Case cases[] = {
      {"A=<yes>>NEXT", "A", "yes", "NEXT", nullptr},
      {"A=<yes> NEXT", "A", "yes", "NEXT", nullptr},
      {"A=<yes>NEXT", "A", "yes", "EXT", nullptr},
      {"A=<a=b>>NEXT", "A", "a=b", "NEXT", nullptr},
      {"A=<*B>>NEXT", "A", "*B", "NEXT", "B"},
      {"A=<x*B>>NEXT", "A", "x*B", "NEXT", "B"},
      {"A=<yes", "A", "", "=<yes", nullptr},
      {"NOT A=<x>>B", "NOT A", "x>>B", "B", nullptr},  // the ~IF reading of ~IF NOT
  };
  for (const Case& c : cases) {
    ConditionParts parts = ConditionArguments(c.condition);
    EXPECT_EQ(std::string(parts.name), c.name) << c.condition;
    EXPECT_EQ(std::string(parts.value), c.value) << c.condition;
    EXPECT_EQ(std::string(parts.target), c.target) << c.condition;
    EXPECT_EQ(parts.has_reference, c.reference != nullptr) << c.condition;
    if (c.reference != nullptr) {
      EXPECT_EQ(std::string(parts.reference), c.reference) << c.condition;
    }
  }
}

TEST(Arguments, ProgramsScriptsAndTails) {
  struct RunCase {
    const char* argument;
    bool has_colon;
    const char* program;
    const char* arguments;
  };
  // The first colon splits, even one behind a drive letter, and the character before it is dropped
  // from the program. A colon in first place leaves the program text whole.
  const RunCase runs[] = {
      {"EDIT.COM :LETTER.TXT", true, "EDIT.COM", "LETTER.TXT"},
      {"EDIT.COM:LETTER.TXT", true, "EDIT.CO", "LETTER.TXT"},
      {"C:\\EDIT.COM :X", true, "", "\\EDIT.COM :X"},
      {":q", true, ":q", "q"},
      {"PROG2", false, "PROG2", ""},
  };
  for (const RunCase& c : runs) {
    RunParts parts = RunArgumentParts(c.argument);
    EXPECT_EQ(parts.has_colon, c.has_colon) << c.argument;
    EXPECT_EQ(std::string(parts.program), c.program) << c.argument;
    EXPECT_EQ(std::string(parts.arguments), c.arguments) << c.argument;
  }
  struct DoCase {
    const char* argument;
    const char* script;
    int count;
  };
  // A count that does not convert, such as "X" or "3 " with its trailing blank, becomes 1, while
  // -1 is kept. With no blank at all the script name is empty.
  const DoCase dos[] = {{"DEMO 3", "DEMO", 3}, {"DEMO X", "DEMO", 1}, {"DEMO 3 ", "DEMO", 1},
                        {"DEMO  3", "DEMO", 3}, {"DEMO", "", 1},       {"DEMO -1", "DEMO", -1}};
  for (const DoCase& c : dos) {
    DoParts parts = DoArguments(c.argument);
    EXPECT_EQ(std::string(parts.script), c.script) << c.argument;
    EXPECT_EQ(parts.count, c.count) << c.argument;
  }
  EXPECT_EQ(std::string(CallTail("MENU 14")), "MENU 14 /LOAD");
  // The tails differ in order: here "/LOAD" comes before the 10, in SubScriptTail after it.
  EXPECT_EQ(std::string(DoTail("")), " /LOAD 10");
  EXPECT_EQ(std::string(SubScriptTail("NEXT")), "NEXT 10 /LOAD");
}

TEST(Arguments, OutputLinesAndFileNames) {
  struct Case {
    const char* argument;
    LineParts::Kind kind;
    const char* line;  // the marked pieces joined, or the name
  };
  // Both marks in either order make a marked line, and only the first "<" is taken out: "<1<2>"
  // gives "1<2". A single mark yields no text; with none, the argument is a name, blanks included.
  const Case cases[] = {
      {"Total: <12> units", LineParts::kMarked, "Total: 12 units"},
      {"<>", LineParts::kMarked, ""},
      {"<1<2>", LineParts::kMarked, "1<2"},
      {"x>y<z", LineParts::kMarked, "xyz"},
      {"<open end", LineParts::kOneMark, ""},
      {"tail>", LineParts::kOneMark, ""},
      {"A", LineParts::kVariable, "A"},
      {" A", LineParts::kVariable, " A"},
  };
  for (const Case& c : cases) {
    LineParts line = LineArguments(c.argument);
    EXPECT_EQ(line.kind, c.kind) << c.argument;
    std::string text = line.kind == LineParts::kVariable
                           ? std::string(line.name)
                           : std::string(line.pieces[0]) + std::string(line.pieces[1]) + std::string(line.pieces[2]);
    EXPECT_EQ(text, c.line) << c.argument;
  }
  EXPECT_EQ(std::string(OpenFileName(" REPORT.TXT")), "REPORT.TXT");
  // Only the first blank is removed, wherever it stands, so the second one survives here.
  EXPECT_EQ(std::string(OpenFileName("  REPORT.TXT")), " REPORT.TXT");
  EXPECT_EQ(std::string(OpenFileName("MY FILE.TXT")), "MYFILE.TXT");
}

}  // namespace
