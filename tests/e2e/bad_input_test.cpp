// Bad input of every kind, each with a clear outcome: scripts of random bytes,
// every byte 0-255 in literals, tokens and names, long and 8-bit command
// lines, awkward file names, and keys that are not valid UTF-8 or stop in the
// middle of a sequence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "text/utf8.h"
#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace {

std::string Bytes(int first, int last, const std::string& except = "") {
  std::string bytes;
  for (int byte = first; byte <= last; ++byte) {
    if (except.find(static_cast<char>(byte)) == std::string::npos) bytes += static_cast<char>(byte);
  }
  return bytes;
}

using vxtest::Listing;

// Yellow: a cell the script wrote differs from every cell it did not.
vxtest::ScriptRun Yellow(const std::string& script) { return vxtest::ScriptRun(script).Arguments({"DEMO", "14", "X"}); }

// Random bytes, from a fixed seed so that a failure can be run again; one
// script in four is weighted toward the marks and command words, so that
// commands with random arguments run too.
std::string RandomScript(uint32_t seed, size_t length) {
  static const char* kPieces[] = {"~", "#", "^", "@", "~XY", "~COLOR", "~SET A=", "~USE A~", "~CENTER",
                                  "~ASCII", "~BCOLOR", "~CLEAR~", "~IF A=<", ">>", "~PROGRAM ", "\r\n"};
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::string script;
  while (script.size() < length) {
    if (seed % 4 == 0 && next() % 4 == 0) {
      script += kPieces[next() % (sizeof kPieces / sizeof kPieces[0])];
    } else {
      script += static_cast<char>(next() & 0xFF);
    }
  }
  // No line is typed and no program started: those ways are tested elsewhere.
  for (const char* word : {"~GET ", "~Get ", "~get ", "~ENTER", "~Enter", "~enter", "~MORE~", "~More~", "~more~",
                           "~RUN ", "~Run ", "~run ", "~DO ", "~Do ", "~do ", "~CALL ", "~Call ", "~call ", "~DOS~",
                           "~Dos~", "~dos~", "~IF ", "~If ", "~if ", "~iF ", "~OPEN", "~Open", "~open", "~APPEND ",
                           "~Append ", "~append ", "~PRINT ", "~Print ", "~print ", "~PAUSE", "~Pause", "~pause",
                           "~SOUND", "~Sound", "~sound"}) {
    for (size_t at = script.find(word); at != std::string::npos; at = script.find(word, at)) script[at + 1] = 'z';
  }
  return script.substr(0, length);
}

TEST(BadInput, ScriptsOfRandomBytesRunToTheirEnd) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::string script = RandomScript(seed, 4000 + seed * 500);
    vxtest::RunResult result = Yellow(script).Run();
    EXPECT_FALSE(result.timed_out) << "seed " << seed;
    EXPECT_EQ(result.exit_code, 0) << "seed " << seed << "\n" << result.standard_error;
    EXPECT_TRUE(result.has_screen) << "seed " << seed;
    EXPECT_EQ(result.standard_output, "") << "seed " << seed;
    EXPECT_EQ(result.standard_error, "") << "seed " << seed;
    EXPECT_TRUE(result.screen.cursor_column == 1 && result.screen.cursor_row == 24) << "seed " << seed;
  }
}

// Ctrl-Z ends a script wherever it stands, so no script below holds it.
const std::string kNotInScripts = "\x1a";

// Every byte but the two marks and the four control actions is shown, each in
// a cell of its own: 249 cells in the run's colour, the rest untouched but for
// row 24, which the loading line cleared in its light red.
TEST(BadInput, EveryByteInLiteralTextTakesOneCell) {
  std::string shown = Bytes(0, 255, "#^\x07\x08\x0a\x0d" + kNotInScripts);
  ASSERT_EQ(shown.size(), 249u);
  vxtest::RunResult result = Yellow("#" + shown + "#").Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0);
  int written = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int cell = (row - 1) * 80 + column;
      uint8_t untouched = row == 24 ? 0x0C : 0x07;
      EXPECT_EQ(result.screen.Attribute(column, row), cell <= 249 ? 0x0E : untouched) << column << "," << row;
      written += result.screen.Attribute(column, row) == 0x0E;
    }
  }
  EXPECT_EQ(written, 249);
  EXPECT_EQ(result.screen.Row(1).substr(0, 7), " \u263a\u263b");  // bytes 0, 1 and 2
}

// Through variables into a file and to the printer, every byte but "~" (which
// ends a token) arrives unchanged; a token cut at 255 keeps its first 255.
TEST(BadInput, EveryByteInTokensReachesTheFileUnchanged) {
  std::string low = Bytes(0, 125, kNotInScripts);
  std::string high = Bytes(127, 255);
  std::string cut = Bytes(1, 255, "~" + kNotInScripts) + Bytes(1, 125, kNotInScripts);
  std::string script = "~SET A=" + low + "~~SET B=" + high + "~~SET C=" + cut + "~~OPEN OUT.TXT~~APPEND A~~APPEND B~" +
                       "~APPEND C~~PRINT A~~PRINT B~~USE B~";
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::RunResult result =
      vxtest::ScriptRun(script).In(directory).Setting("VELTRAX_PRINTER=" + directory + "/PRINTED").Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  std::string kept_of_cut = cut.substr(0, 255 - 7);  // "~SET C=" and 248 bytes, no closing "~"
  EXPECT_EQ(result.File("OUT.TXT"), low + "\r\n" + high + "\r\n" + kept_of_cut.substr(0, 247) + "\r\n");
  EXPECT_EQ(result.File("PRINTED"), low + "\r\n" + high + "\r\n");
}

// A name's bytes above 127 as Linux names the file: the UTF-8 of the
// code-page-437 characters they show.
std::string InUtf8(const std::string& name) {
  char bytes[1024];
  return std::string(bytes, utf8::FromCodePage437(name, bytes, sizeof bytes));
}

// A file for every byte that a name may hold: letters in the other case name
// the same file, bytes above 127 name it in UTF-8; a NUL ends the name; a
// separator names a folder that is not there, which is a runtime error.
TEST(BadInput, EveryByteInFileNames) {
  std::string script;
  std::set<std::string> expected = {"DEMO.VXC"};
  for (int byte = 1; byte <= 255; ++byte) {
    if (byte == '~' || byte == ' ' || byte == '/' || byte == '\\' || byte == 26) continue;
    std::string name = std::string("F") + static_cast<char>(byte) + ".TXT";
    script += "~OPEN " + name + "~~APPEND <" + std::to_string(byte) + ">~";
    if (byte < 'a' || byte > 'z') expected.insert(InUtf8(name));
  }
  vxtest::RunResult result = Yellow(script + "#end#").Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.screen.Row(1), "end");
  EXPECT_EQ(Listing(result.directory), expected);
  EXPECT_EQ(result.File("FA.TXT"), "65\r\n97\r\n");
  EXPECT_EQ(result.File("F\xce\x98.TXT"), "233\r\n");  // no letter case above 127; 233 shows as a theta
  EXPECT_EQ(result.File("F..TXT"), "46\r\n");

  struct Case {
    const char* name;
    std::string open;
    int exit_code;
    std::string row1;
    std::string file;  // the file that holds the line, if any
  };
  const Case kCases[] = {
      {"a NUL ends the name", std::string("F\0G.TXT", 7), 0, "end", "F"},
      {"a slash names a missing folder", "NO/G.TXT", 3, "Runtime error 003 at 0001:0002.", ""},
      {"a backslash too", "NO\\G.TXT", 3, "Runtime error 003 at 0001:0002.", ""},
      {"a name of blanks", "    ", 0, "end", "    "},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult one = Yellow("~OPEN " + c.open + "~~APPEND <line>~#end#").Run();
    ASSERT_TRUE(one.has_screen) << c.name;
    EXPECT_EQ(one.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(one.screen.Row(1), c.row1) << c.name;
    if (!c.file.empty()) {
      EXPECT_EQ(one.File(c.file), "line\r\n") << c.name;
    }
  }
}

std::string Repeat(char byte, size_t count) { return std::string(count, byte); }

// The command line: only 64 characters of a script name count, words split at
// blanks even inside one argument, and bytes above 127 are name bytes.
TEST(BadInput, LongAndEightBitCommandLines) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string row1;
    uint8_t attribute;
  };
  const Case kCases[] = {
      {"a word of 10000 characters", {Repeat('x', 10000)}, "Script " + Repeat('x', 64) + " Missing", 0x0C},
      {"a name of 300 characters with a dot", {Repeat('y', 300) + ".VXC"}, "Script " + Repeat('y', 64) + " Missing", 0x0C},
      {"bytes above 127 in the name", {"D\xc3\x89MO", "14", "X"}, "shown in yellow", 0x0E},
      {"a blank inside the argument splits it", {"MY FILE"}, "Script MY.VXC Missing", 0x0C},
      {"a colour of 300 digits is no number", {"SHOW", Repeat('9', 300), "X"}, "shown in yellow", 0x04},
      {"a colour of bytes above 127", {"SHOW", "\xff\xfe", "X"}, "shown in yellow", 0x04},
      {"a hundred words", std::vector<std::string>(100, "SHOW"), "shown in yellow", 0x04},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = vxtest::ScriptRun()
                                   .File("D\xc3\x89MO.VXC", "#shown in yellow#")
                                   .File("SHOW.VXC", "#shown in yellow#")
                                   .Arguments(c.arguments)
                                   .Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    bool missing = c.row1.size() > 8 && c.row1.substr(c.row1.size() - 8) == " Missing";
    EXPECT_EQ(result.exit_code, missing ? 1 : 0) << c.name;
    EXPECT_EQ(result.screen.Row(1), c.row1) << c.name;
    EXPECT_EQ(result.screen.Attribute(1, 1), c.attribute) << c.name;
  }
}

// Names that are not plain files: blanks, a folder, a name past every limit,
// files that may not be read or written. Permissions bind a user other than
// root, so as root the program runs as nobody.
TEST(BadInput, AwkwardFileNames) {
  struct Case {
    const char* name;
    std::string script;  // after ~CLEAR~
    int exit_code;
    std::string row1;
    std::string file;      // a file the run leaves
    std::string contents;  // its bytes
  };
  const std::string long_name = Repeat('n', 300);
  const Case kCases[] = {
      {"the first blank of a name is dropped", "~OPENMY FILE.TXT~~APPEND <a>~#end#", 0, "end", "MYFILE.TXT", "a\r\n"},
      {"the others stay", "~OPEN  A B.TXT~~APPEND <b>~#end#", 0, "end", " A B.TXT", "b\r\n"},
      {"a folder is no output file", "~OPEN FOLDER~#never#", 5, "Runtime error 005 at 0001:0002.", "", ""},
      {"a name of 300 characters keeps 79", "~OPEN " + long_name + "~~APPEND <c>~#end#", 0, "end", Repeat('n', 79),
       "c\r\n"},
      {"a file that may not be written", "~OPEN LOCKED.TXT~#never#", 5, "Runtime error 005 at 0001:0003.", "LOCKED.TXT",
       "kept\r\n"},
      {"a file that may not be read is added to", "~OPEN SECRET.TXT~~APPEND <d>~#end#", 0, "end", "SECRET.TXT",
       "kept\r\nd\r\n"},
      {"a folder that may not be written", "~OPEN SEALED/NEW.TXT~#never#", 5, "Runtime error 005 at 0001:0002.", "",
       ""},
  };
  for (const Case& c : kCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    mkdir((directory + "/FOLDER").c_str(), 0755);
    mkdir((directory + "/SEALED").c_str(), 0555);
    vxtest::WriteFile(directory + "/LOCKED.TXT", "kept\r\n");
    chmod((directory + "/LOCKED.TXT").c_str(), 0444);
    vxtest::WriteFile(directory + "/SECRET.TXT", "kept\r\n");
    chmod((directory + "/SECRET.TXT").c_str(), 0222);
    vxtest::RunResult result = vxtest::ScriptRun("~CLEAR~" + c.script).In(directory).Unprivileged().Run();
    chmod((directory + "/SECRET.TXT").c_str(), 0644);
    ASSERT_TRUE(result.has_screen) << c.name << "\n" << result.standard_error;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << "\n" << result.standard_error;
    EXPECT_EQ(result.screen.Row(1), c.row1) << c.name;
    if (!c.file.empty()) {
      EXPECT_EQ(result.File(c.file), c.contents) << c.name;
    }
  }

  // The script itself: a folder, and a file that may not be read, are missing.
  for (const char* name : {"FOLDER.VXC", "SECRET.VXC"}) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    mkdir((directory + "/FOLDER.VXC").c_str(), 0755);
    vxtest::WriteFile(directory + "/SECRET.VXC", "#secret#");
    chmod((directory + "/SECRET.VXC").c_str(), 0);
    vxtest::RunResult result = vxtest::ScriptRun().In(directory).Arguments({name, "7", "X"}).Unprivileged().Run();
    ASSERT_TRUE(result.has_screen) << name;
    EXPECT_EQ(result.exit_code, 1) << name;
    EXPECT_EQ(result.screen.Row(1), std::string("Script ") + name + " Missing") << name;
  }
}

// Keys that are not valid UTF-8 are taken byte by byte; a sequence that a
// control byte breaks is typed text; input that ends in the middle of a line
// is a failed console read.
TEST(BadInput, KeysThatAreNotValidUtf8OrStopShort) {
  struct Case {
    const char* name;
    std::string keys;
    int exit_code;
    std::string line;  // what ~GET stored, written to a file
  };
  const Case kCases[] = {
      {"a lead byte and no continuation", "\xc3(\r", 0, "\xc3("},
      {"a sequence cut short by Enter", "\xe2\x82\r", 0, "\xe2\x82"},
      {"bytes that never start UTF-8", "\xff\xfe\xc0\xaf\r", 0, "\xff\xfe\xc0\xaf"},
      {"a surrogate", "\xed\xa0\x80\r", 0, "\xed\xa0\x80"},
      {"a code point beyond Unicode", "\xf4\x90\x80\x80\r", 0, "\xf4\x90\x80\x80"},
      {"valid UTF-8 becomes its code page 437 byte", "\xc3\xa9\xe2\x96\x88\r", 0, "\x82\xdb"},
      {"a character code page 437 lacks is dropped", "a\xe2\x82\xacz\r", 0, "az"},
      {"an escape broken by Enter", "ab\x1b[\r", 0, "ab\x1b["},
      {"parameters broken by Enter are no typing", "ab\x1b[1;5\r", 0, "ab"},
      {"a function key in a line does nothing", "a\x1b[15~b\r", 0, "ab"},
      {"the input ends inside a sequence", "ab\x1b[1", 161, ""},
      {"the input ends inside UTF-8", "ab\xe2\x82", 161, ""},
      {"the input ends before Enter", "ab", 161, ""},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = Yellow("~OPEN LINE.TXT~~GET A~~APPEND A~#done#").Keys(c.keys).Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    if (c.exit_code == 0) {
      EXPECT_EQ(result.File("LINE.TXT"), c.line + "\r\n") << c.name;
    } else {
      EXPECT_EQ(result.File("LINE.TXT"), "") << c.name;
      EXPECT_NE(result.screen.Text().find("Runtime error 161 at 0002:0001."), std::string::npos) << c.name;
    }
  }
}

}  // namespace

namespace {

// The same awkward names given to vxsplit and vxconv.
TEST(BadInput, AwkwardFileNamesForTheTools) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string keys;
    int exit_code;
    std::string shown;     // somewhere on the screen
    std::string file;      // a file the run leaves, if any
    std::string contents;  // its bytes
  };
  const std::string long_name = Repeat('t', 300);
  const std::string converted_two = "~CLEAR~ #\r\none\r\ntwo\r\n# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script\r\n";
  const Case kCases[] = {
      {"vxconv: a blank splits the name", "vxconv", {"MY TEXT.TXT", "OUT.VXC"}, "", 1, "MY not found", "", ""},
      {"vxconv: bytes above 127", "vxconv", {"T\xc3\x89XT.TXT", "\xc3\xa9.VXC"}, "", 0, "Converting Line 3",
       "\xc3\xa9.VXC", converted_two},
      {"vxconv: a folder as the text", "vxconv", {"FOLDER", "OUT.VXC"}, "", 1, "FOLDER not found", "", ""},
      {"vxconv: a folder as the script", "vxconv", {"TEXT.TXT", "FOLDER"}, "", 5, "Runtime error 005 at 0001:0002.",
       "", ""},
      {"vxconv: a text that may not be read", "vxconv", {"SECRET.TXT", "OUT.VXC"}, "", 1, "SECRET.TXT not found", "",
       ""},
      {"vxconv: a script that may not be written", "vxconv", {"TEXT.TXT", "LOCKED.VXC"}, "y", 5,
       "Runtime error 005 at 0001:0002.", "LOCKED.VXC", "kept\r\n"},
      {"vxconv: a name of 300 characters", "vxconv", {long_name, "OUT.VXC"}, "", 1,
       Repeat('T', 80), "", ""},
      {"vxsplit: a folder to split", "vxsplit", {"FOLDER.VXL"}, "", 5, "Runtime error 005 at 0001:0001.", "", ""},
      {"vxsplit: a file that may not be read", "vxsplit", {"SECRET.VXL"}, "", 5, "Runtime error 005 at 0001:0001.", "",
       ""},
      {"vxsplit: entries named with blanks, bytes above 127, a folder", "vxsplit", {"NAMES"}, "", 5,
       "Runtime error 005 at 0001:0002.", "A B.VXC", "1"},
      {"vxsplit: a name of 300 characters keeps 79", "vxsplit", {"LONG"}, "", 0, "Deriving Script",
       Repeat('N', 79), "long"},
      {"vxsplit: a folder that may not be written", "vxsplit", {"SEALED"}, "", 5, "Runtime error 005 at 0001:0002.",
       "", ""},
  };
  for (const Case& c : kCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    mkdir((directory + "/FOLDER").c_str(), 0755);
    mkdir((directory + "/FOLDER.VXL").c_str(), 0755);
    mkdir((directory + "/DIR.VXC").c_str(), 0755);
    mkdir((directory + "/SEALED").c_str(), 0555);
    vxtest::WriteFile(directory + "/TEXT.TXT", "one\r\ntwo\r\n");
    vxtest::WriteFile(directory + "/T\xc3\x89XT.TXT", "one\r\ntwo\r\n");
    vxtest::WriteFile(directory + "/SECRET.TXT", "one\r\n");
    vxtest::WriteFile(directory + "/SECRET.VXL", "%A%a|");
    chmod((directory + "/SECRET.TXT").c_str(), 0);
    chmod((directory + "/SECRET.VXL").c_str(), 0);
    vxtest::WriteFile(directory + "/LOCKED.VXC", "kept\r\n");
    chmod((directory + "/LOCKED.VXC").c_str(), 0444);
    vxtest::WriteFile(directory + "/NAMES.VXL", "%a b%1|%\xe9t\xc3\xa9%2|%DIR%3|%never%4|");
    vxtest::WriteFile(directory + "/LONG.VXL", "%" + Repeat('n', 300) + "%long|");
    vxtest::WriteFile(directory + "/SEALED.VXL", "%SEALED\\NEW%x|");
    vxtest::RunResult result =
        vxtest::ScriptRun().Program(c.program).In(directory).Arguments(c.arguments).Keys(c.keys).Unprivileged().Run();
    ASSERT_TRUE(result.has_screen) << c.name << "\n" << result.standard_error;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << "\n" << result.screen.Text();
    EXPECT_NE(result.screen.Text().find(c.shown), std::string::npos) << c.name << "\n" << result.screen.Text();
    if (!c.file.empty()) {
      EXPECT_EQ(result.File(c.file), c.contents) << c.name;
    }
    if (std::string(c.name).find("bytes above 127, a folder") != std::string::npos) {
      EXPECT_EQ(result.File(InUtf8("\xe9T\xc3\xa9.VXC")), "2") << c.name;  // only a to z change case
      EXPECT_FALSE(result.HasFile("NEVER.VXC")) << c.name;          // after the error nothing is split
    }
  }
}

}  // namespace
