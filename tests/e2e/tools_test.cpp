// vxconv and vxsplit run headless: every file in their working directory
// afterwards, byte for byte, and the whole screen, colours included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/command_probe.h"
#include "tests/support/files.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::At;
using vxtest::ExpectedRow;
using vxtest::ExpectedSpan;
using vxtest::Files;
using vxtest::ReadFiles;

struct Case {
  const char* name;
  Files files;                     // the working directory before the run
  std::vector<std::string> arguments;
  std::string keys;
  Files expected_files;            // the working directory after it, complete
  std::vector<ExpectedRow> rows;   // every other row is blank
  std::vector<ExpectedSpan> spans; // every other cell holds 07
  int exit_code = 0;
  int cursor_column = 1;           // below the progress row unless told
  int cursor_row = 13;
};

void RunCases(const std::string& program, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    vxtest::RunResult result =
        vxtest::ScriptRun().Program(program).Files(c.files).Arguments(c.arguments).Keys(c.keys).Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(ReadFiles(result.directory), c.expected_files) << c.name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, {c.rows, c.spans, 0x07, c.cursor_column, c.cursor_row}), "")
        << c.name;
  }
}

Files With(Files files, const Files& more) {
  for (const auto& [name, bytes] : more) files[name] = bytes;
  return files;
}

// ---------------------------------------------------------------- vxconv

const std::string kTitle = "Veltrax Text Conversion Utility  (c) the Veltrax project, All Rights Reserved";
const std::string kOpening = "~CLEAR~ #\r\n";
const std::string kPageBreak = "# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n";
const std::string kClosing = "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script\r\n";

// "Line 1" to "Line n", each with a line end.
std::string NumberedText(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// The script of `lines` (no marks among them): a page break after every 22nd.
// A line of 80 characters ends the literal text before its line end, which
// would add a row after the one its wrap began; the next line begins it
// again, or a fixed line goes without the "#" that would end it.
std::string Script(const std::vector<std::string>& lines) {
  std::string script = kOpening;
  bool open = true;
  auto fixed = [&](const std::string& line) { script += open ? line : line.substr(1); };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!open) script += "#";
    bool fills = lines[i].size() == 80;
    script += lines[i] + (fills ? "#" : "") + "\r\n";
    open = !fills;
    if ((i + 1) % 22 == 0) {
      fixed(kPageBreak);
      open = true;
    }
  }
  fixed(kClosing);
  return script;
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

// The screen of a conversion: title, then the progress line in `colour`.
std::vector<ExpectedRow> Converted(int next_line, std::vector<ExpectedRow> more = {}) {
  more.push_back({1, kTitle});
  more.push_back({12, "Converting Line " + std::to_string(next_line)});
  return more;
}
std::vector<ExpectedSpan> ConvertedColours(int next_line, uint8_t colour = 0x0A,
                                           std::vector<ExpectedSpan> more = {}) {
  more.push_back({1, 1, static_cast<int>(kTitle.size()), 0x0A});
  more.push_back({12, 1, 16 + static_cast<int>(std::to_string(next_line).size()), colour});
  return more;
}

TEST(Vxconv, UsageAndMissingText) {
  const Files text = {{"t.txt", "one\r\n"}};
  const std::vector<ExpectedRow> usage = {{1, kTitle},
                                          {2, "Syntax:  VXCONV <textfilename> <scriptname>"},
                                          {3, "Example: VXCONV VELTRAX.DOC VELTRAX.VXC"}};
  // The example line ends in a blank, written in the colour of the text.
  const std::vector<ExpectedSpan> usage_colours = {{1, 1, 77, 0x0A}, {2, 1, 43, 0x0A}, {3, 1, 40, 0x0A}};
  RunCases("vxconv", {
      {"no arguments", {}, {}, "", {}, usage, usage_colours, 2, 1, 4},
      {"one argument", text, {"t.txt"}, "", text, usage, usage_colours, 2, 1, 4},
      {"a missing text, in capitals", text, {"missing.txt", "out.vxc"}, "", text,
       {{1, kTitle}, {2, "MISSING.TXT not found"}}, {{1, 1, 77, 0x0A}, {2, 1, 21, 0x0A}}, 1, 1, 3},
      {"a text in a missing directory", text, {"nodir\\t.txt", "out.vxc"}, "", text,
       {{1, kTitle}, {2, "NODIR\\T.TXT not found"}}, {{1, 1, 77, 0x0A}, {2, 1, 21, 0x0A}}, 1, 1, 3},
      {"a directory is no text", {{"dir/x", ""}}, {"dir", "out.vxc"}, "", {{"dir/x", ""}},
       {{1, kTitle}, {2, "DIR not found"}}, {{1, 1, 77, 0x0A}, {2, 1, 13, 0x0A}}, 1, 1, 3},
  });
}

TEST(Vxconv, LinesPagesAndTheirEdges) {
  const std::string x80(80, 'x');
  const std::string lf_text = "first\nsecond\nthird\n" + std::string(100, 'z') + "\r\n";
  std::vector<Case> cases = {
      {"an empty text", {{"t.txt", ""}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", ""}, {"DEMO.VXC", Script({})}}, Converted(1), ConvertedColours(1)},
      {"a text that starts with a Ctrl-Z", {{"t.txt", "\x1a" "after\r\n"}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", "\x1a" "after\r\n"}, {"DEMO.VXC", Script({})}}, Converted(1), ConvertedColours(1)},
      {"three lines", {{"t.txt", NumberedText(3)}}, {"t.txt", "demo.vxc", "extra", "words"}, "",
       {{"t.txt", NumberedText(3)}, {"DEMO.VXC", Script(NumberedLines(3))}}, Converted(4), ConvertedColours(4)},
      {"22 lines: one page break", {{"t.txt", NumberedText(22)}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", NumberedText(22)}, {"DEMO.VXC", kOpening + NumberedText(22) + kPageBreak + kClosing}},
       Converted(23), ConvertedColours(23)},
      {"23 lines: the 23rd after the break", {{"t.txt", NumberedText(23)}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", NumberedText(23)},
        {"DEMO.VXC", kOpening + NumberedText(22) + kPageBreak + "Line 23\r\n" + kClosing}},
       Converted(24), ConvertedColours(24)},
      {"45 lines: two page breaks", {{"t.txt", NumberedText(45)}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", NumberedText(45)}, {"DEMO.VXC", Script(NumberedLines(45))}}, Converted(46),
       ConvertedColours(46)},
      {"80, 81 and 100 characters", {{"t.txt", x80 + "\r\n" + x80 + "y\r\n" + x80 + std::string(20, 'y') + "\r\n"}},
       {"t.txt", "demo.vxc"}, "",
       {{"t.txt", x80 + "\r\n" + x80 + "y\r\n" + x80 + std::string(20, 'y') + "\r\n"},
        {"DEMO.VXC", Script({x80, x80, x80})}},
       Converted(4), ConvertedColours(4)},
      {"line feeds alone end lines, as a Linux text has them", {{"t.txt", lf_text}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", lf_text}, {"DEMO.VXC", Script({"first", "second", "third", std::string(80, 'z')})}},
       Converted(5), ConvertedColours(5)},
      {"one line feed after a carriage return is skipped, a second ends an empty line", {{"t.txt", "a\r\n\nb\r\rc"}},
       {"t.txt", "demo.vxc"}, "", {{"t.txt", "a\r\n\nb\r\rc"}, {"DEMO.VXC", Script({"a", "", "b", "", "c"})}},
       Converted(6), ConvertedColours(6)},
      {"a Ctrl-Z inside a line ends the text", {{"t.txt", "one\r\ntw\x1ao\r\nthree\r\n"}}, {"t.txt", "demo.vxc"},
       "", {{"t.txt", "one\r\ntw\x1ao\r\nthree\r\n"}, {"DEMO.VXC", Script({"one", "tw"})}}, Converted(3),
       ConvertedColours(3)},
      {"a last line without a line end; the marks that would end the literal text shown by commands",
       {{"t.txt", "#hash# ^c^ ~CLEAR~ @ #^\r\nlast"}}, {"t.txt", "demo.vxc"}, "",
       {{"t.txt", "#hash# ^c^ ~CLEAR~ @ #^\r\nlast"},
        {"DEMO.VXC", Script({"#~ASCII35~#hash#~ASCII35~# #~ASCII94~#c#~ASCII94~# ~CLEAR~ @ #~ASCII35~~ASCII94~#",
                             "last"})}},
       Converted(3), ConvertedColours(3)},
      {"names in small letters in a directory in capitals", {{"DOCS/read.me", "x\r\n"}, {"OUT/keep", ""}},
       {"docs\\read.me", "out\\demo.vxc"}, "",
       {{"DOCS/read.me", "x\r\n"}, {"OUT/keep", ""}, {"OUT/DEMO.VXC", Script({"x"})}}, Converted(2),
       ConvertedColours(2)},
  };
  RunCases("vxconv", cases);
}

TEST(Vxconv, AnExistingScriptIsAskedAbout) {
  const Files before = {{"t.txt", "new\r\n"}, {"DEMO.VXC", "old"}};
  const std::string question = "DEMO.VXC already exist, overwrite it? Y/N";
  const std::vector<ExpectedRow> asked = {{1, kTitle}, {2, question}};
  // The question's trailing blank is written in green too.
  const std::vector<ExpectedSpan> asked_colours = {{1, 1, 77, 0x0A}, {2, 1, 42, 0x02}};
  std::vector<Case> cases;
  for (const char* no : {"n", "N", "\r", " ", "\x1bOP" /* F1: 0, then its scan code */}) {
    // The run ends after the question's blank, where the answer was awaited.
    cases.push_back({"answered no", before, {"t.txt", "demo.vxc"}, no, before, asked, asked_colours, 0, 43, 2});
  }
  for (const char* yes : {"y", "Y"}) {
    cases.push_back({"answered yes", before, {"t.txt", "demo.vxc"}, yes,
                     With(before, {{"DEMO.VXC", Script({"new"})}}), Converted(2, {{2, question}}),
                     ConvertedColours(2, 0x02, {{2, 1, 42, 0x02}})});
  }
  // The file found in another letter case is the one asked about and rewritten.
  cases.push_back({"the script in small letters", {{"t.txt", "new\r\n"}, {"demo.vxc", "old"}},
                   {"t.txt", "DEMO.VXC"}, "y", {{"t.txt", "new\r\n"}, {"demo.vxc", Script({"new"})}},
                   Converted(2, {{2, question}}), ConvertedColours(2, 0x02, {{2, 1, 42, 0x02}})});
  RunCases("vxconv", cases);
}

TEST(Vxconv, TheTextItselfIsNeverTheScript) {
  const Files text = {{"t.txt", "keep me\r\n"}};
  const std::vector<ExpectedSpan> colours = {{1, 1, 77, 0x0A}, {2, 1, 48, 0x0A}};
  RunCases("vxconv", {
      {"the same name in capitals", text, {"t.txt", "T.TXT"}, "y", text,
       {{1, kTitle}, {2, "T.TXT is the text file itself: nothing converted"}}, colours, 1, 1, 3},
      {"the same file through its directory", text, {"t.txt", ".\\t.txt"}, "y", text,
       {{1, kTitle}, {2, ".\\T.TXT is the text file itself: nothing converted"}},
       {{1, 1, 77, 0x0A}, {2, 1, 50, 0x0A}}, 1, 1, 3},
  });

  // Through a hard link and a symbolic link: neither name is emptied.
  for (const char* kind : {"hard", "symbolic"}) {
    vxtest::ScriptRun run =
        vxtest::ScriptRun().Program("vxconv").File("t.txt", "keep me\r\n").Arguments({"t.txt", "other.vxc"}).Keys("y");
    std::string target = run.Prepare() + "/t.txt";
    std::string other = run.Prepare() + "/OTHER.VXC";
    ASSERT_EQ(std::string(kind) == "hard" ? link(target.c_str(), other.c_str()) : symlink("t.txt", other.c_str()), 0);
    vxtest::RunResult result = run.Run();
    EXPECT_EQ(result.exit_code, 1) << kind;
    EXPECT_EQ(vxtest::ReadFile(target), "keep me\r\n") << kind;
    EXPECT_EQ(result.screen.Row(2), "OTHER.VXC is the text file itself: nothing converted") << kind;
  }
}

TEST(Vxconv, FailuresToCreateTheScript) {
  const Files text = {{"t.txt", "one\r\n"}};
  RunCases("vxconv", {
      // No question: the script's directory is missing, so its test fails and
      // so does its creation.
      {"a missing directory", text, {"t.txt", "nodir\\demo.vxc"}, "", text,
       {{1, kTitle}, {2, "Runtime error 003 at 0001:0002."}}, {{1, 1, 77, 0x0A}, {2, 1, 31, 0x0A}}, 3, 1, 3},
      {"a directory of that name", With(text, {{"DEMO.VXC/x", ""}}), {"t.txt", "demo.vxc"}, "",
       With(text, {{"DEMO.VXC/x", ""}}), {{1, kTitle}, {2, "Runtime error 005 at 0001:0002."}},
       {{1, 1, 77, 0x0A}, {2, 1, 31, 0x0A}}, 5, 1, 3},
  });
}

// A script that cannot be read but could be written is asked about, not
// emptied unasked.
TEST(Vxconv, AnUnreadableScriptIsAskedAboutToo) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/DEMO.VXC", "old");
  ASSERT_EQ(chmod((directory + "/DEMO.VXC").c_str(), 0200), 0);
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .Program("vxconv")
                                 .In(directory)
                                 .File("t.txt", "new\r\n")
                                 .Arguments({"t.txt", "demo.vxc"})
                                 .Keys("n")
                                 .Run();
  chmod((directory + "/DEMO.VXC").c_str(), 0644);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen.Row(2), "DEMO.VXC already exist, overwrite it? Y/N");
  EXPECT_EQ(vxtest::ReadFile(directory + "/DEMO.VXC"), "old");
}

// ---------------------------------------------------------------- vxsplit

const std::string kSplitTitle = "VXSPLIT (Veltrax Linked Scripts to Veltrax Command Scripts) Ver. 1.0";
const std::string kRights = "Veltrax Copyright (c) the Veltrax project, All Rights Reserved";

std::vector<ExpectedRow> Banner(std::vector<ExpectedRow> more = {}) {
  more.push_back({1, "    " + kSplitTitle});
  more.push_back({2, "     " + kRights});
  return more;
}

// Row 12 after an entry: the six pieces, then the byte count over column 70.
// `cleared` is the colour in force when the row was cleared.
struct Progress {
  std::string script;
  std::string source;
  int count;  // 0: no byte read, no count shown
  uint8_t cleared = 0x04;
};

ExpectedRow ProgressRow(const Progress& p) {
  std::string row = "Deriving Script " + p.script + " From " + p.source;
  row.resize(80, ' ');
  if (p.count > 0) {
    std::string count = std::to_string(p.count);
    row.replace(69, count.size(), count);
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return {12, row};
}

std::vector<ExpectedSpan> ProgressColours(const Progress& p, std::vector<ExpectedSpan> more = {}) {
  int name_end = 16 + static_cast<int>(p.script.size());
  int source_start = name_end + 7;
  int source_end = name_end + 6 + static_cast<int>(p.source.size());
  more.push_back({12, 1, 80, p.cleared});
  more.push_back({12, 1, 8, 0x01});
  more.push_back({12, 9, 16, 0x05});
  more.push_back({12, 17, name_end, 0x02});
  more.push_back({12, name_end + 1, name_end + 6, 0x03});
  more.push_back({12, source_start, source_end + 8, 0x04});
  if (p.count > 0) more.push_back({12, 70, 69 + static_cast<int>(std::to_string(p.count).size()), 0x04});
  return more;
}

// The cursor ends below the progress row, or below the last notice.
Case SplitCase(const char* name, const std::string& linked, Files created, const Progress& last,
               std::vector<ExpectedRow> notices = {}, std::vector<ExpectedSpan> more_spans = {}) {
  Files files = {{"DEMO.VXL", linked}};
  int cursor_row = 13;
  for (const ExpectedRow& notice : notices) cursor_row = std::max(cursor_row, notice.row + 1);
  std::vector<ExpectedRow> rows = Banner(std::move(notices));
  rows.push_back(ProgressRow(last));
  // A notice tells of a script not written as the file asked: the run failed in part.
  int exit_code = rows.size() > Banner().size() + 1 ? 1 : 0;
  return {name, files, {"demo"}, "", With(files, created), rows, ProgressColours(last, std::move(more_spans)),
          exit_code, 1, cursor_row};
}

TEST(Vxsplit, UsageAndAMissingFile) {
  RunCases("vxsplit", {
      {"no argument", {}, {}, "", {},
       {{1, kSplitTitle}, {2, kRights}, {4, "Syntax: VXSPLIT filename.VXL"}},
       {{1, 1, 68, 0x02}, {2, 1, 62, 0x02}, {4, 1, 28, 0x02}}, 2, 1, 6},
      {"a missing file", {}, {"nosuch"}, "", {}, {{1, "Runtime error 002 at 0001:0001."}}, {}, 2, 1, 2},
      {"no name mark at all", {{"DEMO.VXL", "only | filler\r\n"}}, {"demo"}, "",
       {{"DEMO.VXL", "only | filler\r\n"}}, Banner(), {}, 0, 1, 3},
  });
}

TEST(Vxsplit, EntriesNamesAndBodies) {
  const std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB";  // the line reaches column 72
  std::vector<Case> cases = {
      SplitCase("an entry on lines of its own", "%MENU%\r\n~CLEAR~ #Hello#\r\n|\r\n",
                {{"MENU.VXC", "\r\n~CLEAR~ #Hello#\r\n"}}, {"MENU.VXC", "DEMO.VXL", 20, 0x07}),
      SplitCase("names: own extension, small letters, empty, a directory, an end mark",
                "%menu.txt%a|%menu%b|%%c|%SUB\\menu%d|%sub2\\x%e|%a|b%f|",
                {{"MENU.TXT", "a"}, {"MENU.VXC", "b"}, {".VXC", "c"}, {"SUB/MENU.VXC", "d"},
                 {"sub2/X.VXC", "e"}, {"A|B.VXC", "f"}, {"SUB/keep", ""}, {"sub2/keep", ""}},
                {"A|B.VXC", "DEMO.VXL", 2}),
      SplitCase("an empty body counts its end mark", "%A%|", {{"A.VXC", ""}}, {"A.VXC", "DEMO.VXL", 1, 0x07}),
      SplitCase("filler everywhere, a Ctrl-Z in filler ends the run", "head%A%x|mid\r\n%B%y|\r\n\x1a%C%z|",
                {{"A.VXC", "x"}, {"B.VXC", "y"}}, {"B.VXC", "DEMO.VXL", 2}),
      SplitCase("a body keeps Ctrl-Z, name marks and NUL", std::string("%A%1\x1a%2%\0\r\n|", 12),
                {{"A.VXC", std::string("1\x1a%2%\0\r\n", 8)}}, {"A.VXC", "DEMO.VXL", 9, 0x07}),
      SplitCase("the later of two names wins", "%X%first|%x%second|", {{"X.VXC", "second"}},
                {"X.VXC", "DEMO.VXL", 7}),
      SplitCase("a long progress line is partly covered by the count", "%" + long_name + "%0123456789A|",
                {{long_name + ".VXC", "0123456789A"}}, {long_name + ".VXC", "DEMO.VXL", 12, 0x07}),
  };
  cases[1].files["SUB/keep"] = "";
  cases[1].files["sub2/keep"] = "";
  RunCases("vxsplit", cases);
}

TEST(Vxsplit, TheSourceNameAndItsExtension) {
  const Files files = {{"menu.VXL", "%a%x|"}};
  RunCases("vxsplit", {
      {"VXSPLIT menu opens menu.VXL", files, {"menu"}, "", With(files, {{"A.VXC", "x"}}),
       Banner({ProgressRow({"A.VXC", "MENU.VXL", 2})}), ProgressColours({"A.VXC", "MENU.VXL", 2, 0x07})},
      {"found in another letter case", files, {"MENU"}, "", With(files, {{"A.VXC", "x"}}),
       Banner({ProgressRow({"A.VXC", "MENU.VXL", 2})}), ProgressColours({"A.VXC", "MENU.VXL", 2, 0x07})},
      {"a name with a dot keeps its own extension", {{"menu.lnk", "%a%x|"}}, {"menu.lnk"}, "",
       {{"menu.lnk", "%a%x|"}, {"A.VXC", "x"}}, Banner({ProgressRow({"A.VXC", "MENU.LNK", 2})}),
       ProgressColours({"A.VXC", "MENU.LNK", 2, 0x07})},
  });
}

TEST(Vxsplit, TheFileEndsInsideAnEntry) {
  RunCases("vxsplit", {
      SplitCase("inside a name", "%A%x|%BROK", {{"A.VXC", "x"}}, {"A.VXC", "DEMO.VXL", 2, 0x07},
                {{14, "DEMO.VXL ends inside the name of an entry: no script written for it"}}, {{14, 1, 80, 0x04}}),
      SplitCase("inside a body", "%A%x|%B%yz", {{"A.VXC", "x"}, {"B.VXC", "yz"}}, {"B.VXC", "DEMO.VXL", 2},
                {{14, "DEMO.VXL ends inside Script B.VXC: the bytes read are kept"}}, {{14, 1, 80, 0x04}}),
      SplitCase("right after a name", "%A%", {{"A.VXC", ""}}, {"A.VXC", "DEMO.VXL", 0, 0x07},
                {{14, "DEMO.VXL ends inside Script A.VXC: the bytes read are kept"}}, {{14, 1, 80, 0x04}}),
  });
}

TEST(Vxsplit, AFailureToCreateAScriptEndsTheRun) {
  Files files = {{"DEMO.VXL", "%A%x|%NODIR\\B%y|%C%z|"}};
  RunCases("vxsplit", {
      {"a missing directory", files, {"demo"}, "", With(files, {{"A.VXC", "x"}}),
       Banner({{12, "Deriving Script NODIR\\B.VXC From DEMO.VXL"}, {13, "Runtime error 003 at 0001:0002."}}),
       ProgressColours({"NODIR\\B.VXC", "DEMO.VXL", 0}, {{13, 1, 31, 0x04}}), 3, 1, 14},
  });
}

// Names that lead out of the current directory, devices, a name that is no
// name and the linked-scripts file itself are told and skipped; their bodies
// are read past and the next entry is written.
TEST(Vxsplit, NamesOutsideTheCurrentDirectoryAreRefused) {
  std::string outside = vxtest::MakeTemporaryDirectory();
  ASSERT_EQ(mkdir((outside + "/work").c_str(), 0755), 0);
  std::string linked = "%..\\EVIL%evil|%\\ROOTED%root|%SUB\\..\\X%x|%LPT1%print|%nul.txt%null|" +
                       std::string("%\0X%nothing|", 12) + "%demo.vxl%self|%OK%ok|";
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .Program("vxsplit")
                                 .In(outside + "/work")
                                 .Files({{"DEMO.VXL", linked}, {"SUB/keep", ""}})
                                 .Arguments({"demo"})
                                 .Setting("VELTRAX_PRINTER=" + outside + "/printed")
                                 .Run();
  EXPECT_EQ(result.exit_code, 1);  // scripts not written: the run failed in part
  EXPECT_EQ(ReadFiles(outside), (Files{{"work/DEMO.VXL", linked}, {"work/SUB/keep", ""}, {"work/OK.VXC", "ok"}}));
  struct stat info;
  EXPECT_NE(stat("/ROOTED.VXC", &info), 0);
  const std::string leads_out = ": the name leads outside the current directory";
  std::vector<ExpectedRow> rows = Banner({
      ProgressRow({"OK.VXC", "DEMO.VXL", 3}),
      {14, "Skipped Script ..\\EVIL.VXC" + leads_out},
      {15, "Skipped Script \\ROOTED.VXC" + leads_out},
      {16, "Skipped Script SUB\\..\\X.VXC" + leads_out},
      {17, "Skipped Script LPT1.VXC: the name is a device, not a file"},
      {18, "Skipped Script NUL.TXT: the name is a device, not a file"},
      {19, "Skipped Script  X.VXC: the name holds no file name"},  // NUL shows as a blank
      {20, "Skipped Script DEMO.VXL: the name is that of the linked-scripts file itself"},
  });
  // The first notice clears its row in the colour of the banner, the others in red.
  std::vector<ExpectedSpan> spans = ProgressColours({"OK.VXC", "DEMO.VXL", 3});
  spans.push_back({14, 1, static_cast<int>(("Skipped Script ..\\EVIL.VXC" + leads_out).size()), 0x04});
  for (int row = 15; row <= 20; ++row) spans.push_back({row, 1, 80, 0x04});
  EXPECT_EQ(vxtest::CompareScreens(result.screen, {rows, spans, 0x07, 1, 21}), "");
}

// An absolute name in capitals still reaches its directory, since names are
// looked up without regard to letter case: it is refused all the same.
TEST(Vxsplit, AnAbsoluteNameIsRefusedInAnyCase) {
  std::string outside = vxtest::MakeTemporaryDirectory();
  ASSERT_EQ(mkdir((outside + "/work").c_str(), 0755), 0);
  std::string absolute = outside + "/abs.vxc";
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .Program("vxsplit")
                                 .In(outside + "/work")
                                 .File("DEMO.VXL", "%" + absolute + "%abs|%OK%ok|")
                                 .Arguments({"demo"})
                                 .Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(ReadFiles(outside), (Files{{"work/DEMO.VXL", "%" + absolute + "%abs|%OK%ok|"}, {"work/OK.VXC", "ok"}}));
  std::string shown;
  for (char c : absolute) shown += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::string screen;
  for (int row = 14; row <= 16; ++row) screen += result.screen.rows[static_cast<size_t>(row - 1)];
  EXPECT_EQ(screen.rfind("Skipped Script " + shown + ": the name leads outside the current directory", 0), 0u)
      << screen;
}

// ---------------------------------------------------------------- flushing

// The program reads a FIFO of its folder that the test writes while it runs.
void Send(int fd, const std::string& bytes) {
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Waits until `path` holds exactly `bytes`; the program is meanwhile blocked
// on input the test has not sent yet.
bool FileBecomes(const std::string& path, const std::string& bytes) {
  return vxtest::WaitFor([&] { return vxtest::ReadFile(path) == bytes; }, 10000, 5);
}

// `run` in a fresh folder holding the FIFO `fifo`, which `feed` writes.
vxtest::RunResult RunFedByFifo(vxtest::ScriptRun run, const std::string& fifo,
                               const std::function<void(int fd, const std::string&)>& feed) {
  signal(SIGPIPE, SIG_IGN);
  std::string directory = vxtest::MakeTemporaryDirectory();
  EXPECT_EQ(mkfifo((directory + "/" + fifo).c_str(), 0644), 0);
  return run.In(directory)
      .WhileRunning([&](int, const std::string& folder) {
        int fd = open((folder + "/" + fifo).c_str(), O_WRONLY);  // waits for the program to open it
        EXPECT_GE(fd, 0);
        if (fd < 0) return;
        feed(fd, folder);
        close(fd);
      })
      .Run();
}

// Each body byte is in its file as soon as it is read, while the splitter
// waits for the bytes after it.
TEST(Flushing, VxsplitWritesEveryBodyByteAtOnce) {
  vxtest::ScriptRun split = vxtest::ScriptRun().Program("vxsplit").Arguments({"demo"});
  vxtest::RunResult result = RunFedByFifo(split, "DEMO.VXL", [](int fd, const std::string& folder) {
    Send(fd, "%A%a");
    EXPECT_TRUE(FileBecomes(folder + "/A.VXC", "a"));
    Send(fd, "b\r\n");
    EXPECT_TRUE(FileBecomes(folder + "/A.VXC", "ab\r\n"));
    Send(fd, "|%B%x");
    EXPECT_TRUE(FileBecomes(folder + "/B.VXC", "x"));
  });
  EXPECT_EQ(result.exit_code, 1);  // the file ends inside B
  EXPECT_EQ(result.File("A.VXC"), "ab\r\n");
  EXPECT_EQ(result.File("B.VXC"), "x");
}

// Each text line is in the script as soon as it is read, while the converter
// waits for the next one. The text is its standard input, which it opens
// more than once.
TEST(Flushing, VxconvWritesEveryLineAtOnce) {
  vxtest::ScriptRun convert =
      vxtest::ScriptRun().Program("vxconv").Arguments({"/dev/stdin", "demo.vxc"}).KeysFrom("keys");
  vxtest::RunResult result =
      RunFedByFifo(convert, "keys", [](int fd, const std::string& folder) {
        Send(fd, "first\r\n");
        EXPECT_TRUE(FileBecomes(folder + "/DEMO.VXC", kOpening + "first\r\n"));
        Send(fd, NumberedText(21));
        EXPECT_TRUE(FileBecomes(folder + "/DEMO.VXC", kOpening + "first\r\n" + NumberedText(21) + kPageBreak));
        Send(fd, "last");
      });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.File("DEMO.VXC"), kOpening + "first\r\n" + NumberedText(21) + kPageBreak + "last\r\n" + kClosing);
}

// The scripts of a linked-scripts file, split and found by the interpreter
// under their names in small letters, call each other.
TEST(Vxsplit, SplitScriptsCallEachOther) {
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .Program("vxsplit")
                                 .File("demo.vxl",
                                       "Three scripts that call each other.\r\n"
                                       "%Main%~CLEAR~~XY1,2~#main#~CALL part 14~~XY1,5~#back in main#|\r\n"
                                       "%part%~XY1,3~#part#~CALL sub\\leaf 14~~XY1,6~#back in part#|\r\n"
                                       "%sub\\leaf%~XY1,4~#leaf#|\r\n")
                                 .File("sub/keep", "")
                                 .Arguments({"demo"})
                                 .Run();
  ASSERT_EQ(result.exit_code, 0);
  ASSERT_TRUE(result.HasFile("MAIN.VXC"));
  ASSERT_TRUE(result.HasFile("PART.VXC"));
  ASSERT_TRUE(result.HasFile("sub/LEAF.VXC"));

  vxtest::RunResult shown = vxtest::ScriptRun().In(result.directory).Arguments({"main", "7", "X"}).Run();
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.screen.Row(2), "main");
  EXPECT_EQ(shown.screen.Row(3), "part");
  EXPECT_EQ(shown.screen.Row(4), "leaf");
  EXPECT_EQ(shown.screen.Row(5), "back in main");
  EXPECT_EQ(shown.screen.Row(6), "back in part");
  EXPECT_EQ(shown.screen.Attribute(1, 2), 0x07);
  EXPECT_EQ(shown.screen.Attribute(1, 3), 0x0E);  // started with colour 14
  EXPECT_EQ(shown.screen.Attribute(1, 4), 0x0E);
}

// A script split or converted under its name in capitals is found by the
// interpreter given the name in small letters.
TEST(Tools, ScriptsInCapitalsAreFoundInSmallLetters) {
  vxtest::RunResult split_result =
      vxtest::ScriptRun().Program("vxsplit").File("demo.vxl", "%menu%#split menu#|").Arguments({"demo"}).Run();
  ASSERT_EQ(ReadFiles(split_result.directory),
            (Files{{"demo.vxl", "%menu%#split menu#|"}, {"MENU.VXC", "#split menu#"}}));
  EXPECT_EQ(vxtest::ScriptRun().In(split_result.directory).Arguments({"menu", "7", "X"}).Run().screen.Row(1),
            "split menu");

  vxtest::RunResult convert_result = vxtest::ScriptRun()
                                         .Program("vxconv")
                                         .File("text.txt", "converted text\r\n")
                                         .Arguments({"text.txt", "conv.vxc"})
                                         .Run();
  ASSERT_TRUE(convert_result.HasFile("CONV.VXC"));
  ASSERT_FALSE(convert_result.HasFile("conv.vxc"));
  // The script ends by clearing the screen; a script not found would show
  // "Script conv.vxc Missing" instead, and no key would be read.
  vxtest::RunResult shown =
      vxtest::ScriptRun().In(convert_result.directory).Arguments({"conv.vxc", "7", "X"}).Keys("ab").Run();
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.screen.Text().find("Missing"), std::string::npos) << shown.screen.Text();
}

// A converted text waits for one key a page under the interpreter: three
// pages take three keys, and with two the third wait finds no key left.
TEST(Tools, AConvertedTextWaitsOnceAPage) {
  std::string missing = vxtest::MissingCommand({"~CLEAR~", "~XY", "~MORE~"});
  if (!missing.empty()) GTEST_SKIP() << "veltrax does not carry out " << missing << " yet";
  vxtest::RunResult converted = vxtest::ScriptRun()
                                    .Program("vxconv")
                                    .File("book.txt", NumberedText(50))
                                    .Arguments({"book.txt", "book.vxc"})
                                    .Run();
  ASSERT_EQ(converted.exit_code, 0);

  vxtest::ScriptRun run = vxtest::ScriptRun().In(converted.directory).Arguments({"book.vxc", "7", "X"});
  vxtest::RunResult shown = run.Keys("abc").Run();
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.screen.Text(), "");  // the closing line clears the screen

  shown = run.Keys("ab").Run();
  EXPECT_EQ(shown.exit_code, 161);  // the end of the keys: a failed console read
  EXPECT_NE(shown.screen.Text().find("Line 50"), std::string::npos) << shown.screen.Text();
  EXPECT_EQ(shown.screen.Text().find("Line 44"), std::string::npos) << shown.screen.Text();
}

}  // namespace
