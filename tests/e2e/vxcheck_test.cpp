// vxcheck on faulty scripts gives the expected lines; on every script of the
// project that is meant to be right it gives none; and what it says a command
// will do is what veltrax then does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

vxtest::RunResult Check(const vxtest::Files& files, const std::vector<std::string>& arguments) {
  return vxtest::ScriptRun().Program("vxcheck").Files(files).Arguments(arguments).Run();
}

struct Finding {
  const char* rule;
  std::string line;  // as the text form writes it
};

struct Case {
  const char* label;
  std::string script;  // S.VXC
  std::vector<Finding> warnings;
};

const Case kCases[] = {
    {"tokens that match no command",
     "~cLEAR~~CLEAR ~~ CLEAR~~SETA=1~~IFNOT A=<y>>B~~MORE!~~CLAER~~FOO~~~~RUN~~COLOUR14~~xY10,5~~DOSX~\r\n"
     "~CO LOR3~~set a=1~~iF A=<x>>B~",
     {
         {"unknown-command",
          "S.VXC:1:1: warning: \"~cLEAR~\" is no command (letter case): write \"~CLEAR~\"; ~CLEAR~ is written "
          "\"~CLEAR~\", \"~Clear~\" or \"~clear~\""},
         {"unknown-command",
          "S.VXC:1:8: warning: \"~CLEAR ~\" is no command (extra blank before the closing \"~\"): write \"~CLEAR~\""},
         {"unknown-command",
          "S.VXC:1:16: warning: \"~ CLEAR~\" is no command (extra blank after the opening \"~\"): write \"~CLEAR~\""},
         {"unknown-command",
          "S.VXC:1:24: warning: \"~SETA=1~\" is no command (missing blank after the command word): write \"~SET "
          "A=1~\""},
         {"unknown-command",
          "S.VXC:1:32: warning: \"~IFNOT A=<y>>B~\" is no command (missing blank inside the command word): write "
          "\"~IF NOT A=<y>>B~\""},
         {"unknown-command",
          "S.VXC:1:47: warning: \"~MORE!~\" is no command (nothing may follow the command word): write \"~MORE~\""},
         {"unknown-command",
          "S.VXC:1:54: warning: \"~CLAER~\" is no command (unknown word \"CLAER\"): did you mean ~CLEAR~?"},
         {"unknown-command", "S.VXC:1:61: warning: \"~FOO~\" is no command (unknown word \"FOO\"): it does nothing"},
         {"unknown-command", "S.VXC:1:66: warning: \"~~\" is no command: two \"~\" in a row do nothing"},
         {"unknown-command",
          "S.VXC:1:68: warning: \"~RUN~\" is no command (no argument): ~RUN is written \"~RUN \", \"~Run \" or "
          "\"~run \" followed by its argument"},
         {"unknown-command",
          "S.VXC:1:73: warning: \"~COLOUR14~\" is no command (unknown word \"COLOUR\"): did you mean ~COLOR?"},
         {"unknown-command",
          "S.VXC:1:83: warning: \"~xY10,5~\" is no command (letter case): write \"~XY10,5~\"; ~XY is written "
          "\"~XY\", \"~Xy\" or \"~xy\""},
         {"unknown-command",
          "S.VXC:1:91: warning: \"~DOSX~\" is no command (nothing may follow the command word): write \"~DOS~\""},
         {"unknown-command",
          "S.VXC:2:1: warning: \"~CO LOR3~\" is no command (blank inside the command word): write \"~COLOR3~\""},
         {"unknown-command",
          "S.VXC:2:19: warning: \"~iF A=<x>>B~\" is no command (letter case): write \"~IF A=<x>>B~\"; ~IF is written "
          "\"~IF \", \"~If \" or \"~if \""},
     }},
    {"numbers of the screen commands",
     "~XY10 ,5~~XY10~~XY000010,5~~XY266,5~~XY10,5,3~~XY0,26~~COLOR~~COLOR256~~COLOR-1~~BCOLOR14~"
     "~BCOLOR$x~~ASCII321~~BACK RED~~XY 10, 5~~COLOR20~~ASCII7~"
     "~+GLYPH321~~+GLYPH13~~+KEY~~+ICE~~+BLINK~~+KEEP~~+kEY~",
     {
         {"number-argument",
          "S.VXC:1:1: warning: ~XY: column \"10 \" is not a number (the blank at 3): the cursor stays where it is"},
         {"number-argument",
          "S.VXC:1:10: warning: ~XY: there is no \",\", so the column is empty: the cursor stays where it is"},
         {"number-argument",
          "S.VXC:1:16: warning: ~XY: only \"00001\" of the column field counts: the cursor goes to column 1, row 5"},
         {"number-argument",
          "S.VXC:1:28: warning: ~XY: column 266 is taken as 10: the cursor goes to column 10, row 5"},
         {"number-argument",
          "S.VXC:1:37: warning: ~XY: row \"5,3\" is not a number (\",\" at 2): the cursor stays where it is"},
         {"number-argument",
          "S.VXC:1:47: warning: ~XY: column 0 is outside 1 to 80; row 26 is outside 1 to 25: the cursor stays where "
          "it is"},
         {"number-argument", "S.VXC:1:55: warning: ~COLOR \"\" is empty: the text turns black"},
         {"number-argument", "S.VXC:1:62: warning: ~COLOR 256 is taken as 0: the text turns black"},
         {"number-argument", "S.VXC:1:72: warning: ~COLOR -1 is taken as 255: the text turns blinking white"},
         {"number-argument",
          "S.VXC:1:81: warning: ~BCOLOR 14 is taken as 6 (backgrounds are 0 to 7; after ~+ICE~ a blinking ~COLOR "
          "shows bright ones): the background turns brown"},
         {"number-argument",
          "S.VXC:1:91: warning: ~BCOLOR \"$x\" is not a number (\"x\" at 2): the background turns black"},
         {"number-argument", "S.VXC:1:101: warning: ~ASCII 321 is taken as 65: it writes the character of code 65"},
         {"back-has-no-effect",
          "S.VXC:1:111: warning: ~BACK never changes the background (its argument cannot hold the \"~\" of a colour "
          "word): use ~BCOLOR"},
         {"number-argument", "S.VXC:1:148: warning: ~+GLYPH 321 is taken as 65: it shows the character of code 65"},
         {"unknown-command",
          "S.VXC:1:196: warning: \"~+kEY~\" is no command (letter case): write \"~+KEY~\"; ~+KEY~ is written "
          "\"~+KEY~\", \"~+Key~\" or \"~+key~\""},
     }},
    {"~CENTER marks one place off",
     "~CENTER5 <Hello>~~CENTER12<Hello>~~CENTER 12 <Hello>~~CENTER12  <Hello>~~CENTER5<Hello>~\r\n"
     "~CENTER12 Hello~~CENTER12 <Hello~~CENTER99 <Hello>~~CENTER12 <Hello>~~CENTER 5 <Hello>~~CENTERab <x>~",
     {
         {"center-argument",
          "S.VXC:1:1: warning: ~CENTER shows \"Hell\", not \"Hello\": the \"<\" stands at position 10 of the token, "
          "not 11"},
         {"center-argument",
          "S.VXC:1:18: warning: ~CENTER shows \"Hell\", not \"Hello\": the \"<\" stands at position 10 of the token, "
          "not 11"},
         {"center-argument",
          "S.VXC:1:35: warning: ~CENTER shows \"Hello>\", not \"Hello\": the \"<\" stands at position 12 of the "
          "token, not 11"},
         {"center-argument",
          "S.VXC:1:54: warning: ~CENTER row field \"12 \" is not a number (the blank at 3): nothing is shown (the "
          "\"<\" stands at position 12 of the token, not 11)"},
         {"center-argument",
          "S.VXC:1:73: warning: ~CENTER row field \"\" is empty: nothing is shown (the \"<\" stands at position 9 of "
          "the token, not 11)"},
         {"center-argument", "S.VXC:2:1: warning: ~CENTER has no \"<\": nothing is shown"},
         {"center-argument", "S.VXC:2:17: warning: ~CENTER shows \"\", not \"Hello\": there is no \">\""},
         {"center-argument",
          "S.VXC:2:34: warning: ~CENTER row 99 is outside 1 to 25: the text goes where the cursor stands"},
         {"center-argument",
          "S.VXC:2:88: warning: ~CENTER row field \"ab\" is not a number (\"a\" at 1): nothing is shown"},
     }},
    {"names that name no variable",
     "~SET AB=x~~SET =x~~SET A =x~~SET Ax~~GET 1~~USE A ~~IF AB=<x>>S~~IF A=<*BC>>S~~IF NOTA=<x>>S~"
     "~SET A=x~~IF A=<*b>>S~~IF NOT A=<y>>S~",
     {
         {"no-variable",
          "S.VXC:1:1: warning: ~SET name \"AB\" names no variable (a variable is one letter, A to Z): nothing is set"},
         {"no-variable",
          "S.VXC:1:11: warning: ~SET name \"\" names no variable (a variable is one letter, A to Z): nothing is set"},
         {"no-variable",
          "S.VXC:1:19: warning: ~SET name \"A \" names no variable (a variable is one letter, A to Z): nothing is "
          "set"},
         {"set-without-equals", "S.VXC:1:29: warning: ~SET \"Ax\" has no \"=\": nothing is set"},
         {"no-variable",
          "S.VXC:1:37: warning: ~GET \"1\" names no variable (a variable is one letter, A to Z): no line is read"},
         {"no-variable",
          "S.VXC:1:44: warning: ~USE \"A \" names no variable (a variable is one letter, A to Z): nothing is shown"},
         {"no-variable",
          "S.VXC:1:52: warning: ~IF name \"AB\" names no variable (a variable is one letter, A to Z): nothing is "
          "compared and no script starts"},
         {"reference-no-variable",
          "S.VXC:1:65: warning: ~IF value \"*BC\": \"BC\" after the \"*\" names no variable, so A is compared with "
          "that text"},
         {"no-variable",
          "S.VXC:1:79: warning: ~IF name \"NOTA\" names no variable (a variable is one letter, A to Z; for ~IF NOT "
          "write \"~IF NOT \"): nothing is compared and no script starts"},
     }},
    {"scripts and programs that are not there",
     "~CALL MENU~~CALL~~IF A=<x>>NEXT~~IF A=<yes~~DO DEMO 0~~DO DEMO~~DO S X~~RUN EDIT.COM:LETTER.TXT~"
     "~RUN S.VXC :x~~RUN :q~~CALL s~~do s 2~~If a=<x> s~",
     {
         {"script-missing",
          "S.VXC:1:1: warning: ~CALL starts script \"MENU.VXC\", which does not exist: the started interpreter shows "
          "\"Script MENU.VXC Missing\""},
         {"unknown-command",
          "S.VXC:1:12: warning: \"~CALL~\" is no command (no argument): ~CALL is written \"~CALL \", \"~Call \" or "
          "\"~call \" followed by its argument"},
         {"script-missing",
          "S.VXC:1:18: warning: ~IF starts script \"NEXT.VXC\", which does not exist: the started interpreter shows "
          "\"Script NEXT.VXC Missing\""},
         {"script-missing",
          "S.VXC:1:33: warning: ~IF starts script \"=<yes.VXC\", which does not exist (there is no \">\"): the "
          "started interpreter shows \"Script =<yes.VXC Missing\""},
         {"do-count", "S.VXC:1:44: warning: ~DO count 0: the script never runs"},
         {"script-missing",
          "S.VXC:1:55: warning: ~DO starts script \"/LOAD.VXC\", which does not exist (no blank between script and "
          "count): the started interpreter shows \"Script /LOAD.VXC Missing\""},
         {"do-count", "S.VXC:1:64: warning: ~DO count \"X\" is not a number (\"X\" at 1): the script runs once"},
         {"program-missing",
          "S.VXC:1:72: warning: ~RUN program \"EDIT.CO\" does not exist (the character before the \":\" is dropped: "
          "put a blank there): nothing runs"},
         {"program-missing",
          "S.VXC:1:97: warning: ~RUN program \"S.VXC\" is not a program that can be run: nothing runs"},
         {"program-missing", "S.VXC:1:111: warning: ~RUN program \":q\" does not exist: nothing runs"},
     }},
    {"tones and pauses",
     "~SOUND440~~SOUND1000,100000~~SOUND18,500~~SOUND 440 ,100~~SOUND440,-1~~SOUND0,100~~SOUND440,250~"
     "~SOUNDx,10~~SOUND440,~\r\n~PAUSE~~PAUSE1 000~~PAUSEabc~~PAUSE0~~PAUSE-1~~PAUSE70000~~PAUSE$3E8~",
     {
         {"number-argument",
          "S.VXC:1:1: warning: ~SOUND: there is no \",\", so the frequency is empty: it waits 440 ms in silence"},
         {"number-argument",
          "S.VXC:1:11: warning: ~SOUND: only \"10000\" of the duration field counts: it sounds 1000 Hz for 10000 ms"},
         {"number-argument",
          "S.VXC:1:29: warning: ~SOUND: frequency 18 Hz is too low to sound (19 or more): it waits 500 ms in silence"},
         {"number-argument",
          "S.VXC:1:42: warning: ~SOUND: frequency \" 440 \" is not a number (the blank at 5): it waits 100 ms in "
          "silence"},
         {"number-argument",
          "S.VXC:1:58: warning: ~SOUND: duration -1 is taken as 65535: it sounds 440 Hz for 65535 ms"},
         {"number-argument",
          "S.VXC:1:97: warning: ~SOUND: frequency \"x\" is not a number (\"x\" at 1): it waits 10 ms in silence"},
         {"number-argument", "S.VXC:1:108: warning: ~SOUND: duration \"\" is empty: nothing is heard"},
         {"number-argument", "S.VXC:2:1: warning: ~PAUSE \"\" is empty: it does not wait"},
         {"number-argument",
          "S.VXC:2:8: warning: ~PAUSE \"1 000\" is not a number (the blank at 2): it does not wait"},
         {"number-argument", "S.VXC:2:20: warning: ~PAUSE \"abc\" is not a number (\"a\" at 1): it does not wait"},
         {"number-argument", "S.VXC:2:38: warning: ~PAUSE -1 is taken as 65535: it waits that many milliseconds"},
         {"number-argument", "S.VXC:2:47: warning: ~PAUSE 70000 is taken as 4464: it waits that many milliseconds"},
     }},
    {"lines for the output file and the printer",
     "~APPEND <x>~~APPEND <x~~OPEN R.TXT~~APPEND Total: <12> units~~APPEND AB~~APPEND A~~PRINT tail>~~PRINT Z~"
     "~PRINT 1~~append <>~~Print x>y<z~",
     {
         {"append-before-open",
          "S.VXC:1:1: warning: ~APPEND before any ~OPEN: the run ends with a runtime error (file not open)"},
         {"unpaired-mark", "S.VXC:1:13: warning: ~APPEND \"<x\" holds a \"<\" without its \">\": nothing is written"},
         {"no-variable",
          "S.VXC:1:62: warning: ~APPEND \"AB\" names no variable (a variable is one letter, A to Z): nothing is "
          "written (text to write stands between \"<\" and \">\")"},
         {"unpaired-mark",
          "S.VXC:1:83: warning: ~PRINT \"tail>\" holds a \">\" without its \"<\": nothing is written"},
         {"no-variable",
          "S.VXC:1:105: warning: ~PRINT \"1\" names no variable (a variable is one letter, A to Z): nothing is "
          "written (text to write stands between \"<\" and \">\")"},
     }},
    {"the text as the loader and the tokenizer leave it",
     "#x#~SET A=" + std::string(300, 'y') + "~\r\n~CLEAR~\x1a\r\nafter the end",
     {
         {"command-cut",
          "S.VXC:1:4: warning: command token of 308 characters is cut to its first 255: its closing \"~\" and the "
          "rest are lost"},
         {"text-after-end",
          "S.VXC:2:8: warning: a Ctrl-Z ends the script here: the 15 bytes after it are never loaded"},
     }},
    {"a line feed alone in literal text", "#one\r\ntwo\nthree\nfour#\n~CLEAR~\n#x\r\n#", {
         {"line-feed-alone",
          "S.VXC:2:4: warning: line feed without carriage return in literal text: the next line starts below the end "
          "of this one, not at column 1 (save the script with CR LF line ends)"},
     }},
    {"a literal left open", "~CLEAR~#Hello\r\n", {
         {"literal-not-closed",
          "S.VXC:1:8: warning: literal text opened by \"#\" is never closed: everything after it to the end is shown"},
     }},
    {"a command left open", "#Hello#~CLEAR", {
         {"command-not-closed",
          "S.VXC:1:8: warning: command token is never closed (no second \"~\" before the end): it does nothing"},
     }},
    {"over the buffer", std::string(32670, 'a') + "~CLEAR~", {
         {"script-too-large",
          "S.VXC:1:32671: warning: the script is 32677 bytes, over the 32670 that veltrax loads: it refuses to run "
          "it"},
     }},
    {"a UTF-8 script", "#caf\xc3\xa9 \xe2\x82\xac#", {
         {"read-as-utf8", "S.VXC: note: read as UTF-8, its characters shown in code page 437"},
         {"no-glyph", "S.VXC:1:7: warning: character U+20AC has no glyph in code page 437: it shows as \"?\""},
     }},
    {"code-page-437 blocks that are UTF-8 by chance", "#\xdb\xb1#~CLAER~", {
         {"read-as-cp437",
          "S.VXC: note: read as code page 437: its bytes are valid UTF-8, but most of those characters have no glyph"},
         {"unknown-command", "S.VXC:1:5: warning: \"~CLAER~\" is no command (unknown word \"CLAER\"): did you mean ~CLEAR~?"},
     }},
    {"bytes shown as code page 437", "~CLEAR\xcd~~\x01~", {
         {"unknown-command",
          "S.VXC:1:1: warning: \"~CLEAR\xe2\x95\x90~\" is no command (nothing may follow the command word): write "
          "\"~CLEAR~\""},
         {"unknown-command", "S.VXC:1:9: warning: \"~\\x01~\" is no command (no command word): it does nothing"},
     }},
};

long WarningsOf(const Case& c) {
  long count = 0;
  for (const Finding& finding : c.warnings) count += finding.line.find(": warning: ") != std::string::npos;
  return count;
}

TEST(Vxcheck, FaultyScriptsGiveTheExpectedLines) {
  for (const Case& c : kCases) {
    vxtest::RunResult result = Check({{"S.VXC", c.script}}, {"S"});
    std::vector<std::string> lines = Lines(result.standard_output);
    ASSERT_FALSE(lines.empty()) << c.label;
    std::string summary = lines.back();
    lines.pop_back();
    std::vector<std::string> expected;
    for (const Finding& finding : c.warnings) expected.push_back(finding.line);
    EXPECT_EQ(lines, expected) << c.label;
    long warnings = WarningsOf(c);
    EXPECT_EQ(summary, "vxcheck: " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
                           " in 1 of 1 script")
        << c.label;
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.standard_error, "") << c.label;
  }
}

// A finding of the JSON form as the text form writes it.
std::string AsTextLine(const nlohmann::json& finding) {
  std::string line = finding.value("file", "?");
  if (finding.contains("line")) {
    line += ":" + finding["line"].dump() + ":" + finding["column"].dump();
  }
  return line + ": " + finding.value("severity", "?") + ": " + finding.value("message", "?");
}

nlohmann::json ParsedJson(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

TEST(Vxcheck, JsonHoldsTheFindingsOfTheTextFormWithTheirRules) {
  for (const Case& c : kCases) {
    vxtest::RunResult result = Check({{"S.VXC", c.script}}, {"--format=json", "S"});
    nlohmann::json findings = ParsedJson(result.standard_output);
    ASSERT_TRUE(findings.is_array()) << c.label << ": " << result.standard_output;
    ASSERT_EQ(findings.size(), c.warnings.size()) << c.label;
    for (size_t i = 0; i < findings.size(); ++i) {
      EXPECT_EQ(findings[i].value("rule", "?"), c.warnings[i].rule) << c.warnings[i].line;
      EXPECT_EQ(AsTextLine(findings[i]), c.warnings[i].line);
    }
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.standard_error, "") << c.label;
  }
}

// Each finding spans the bytes it concerns: the token, or the one byte at fault.
TEST(Vxcheck, FindingsSpanWhatTheyConcern) {
  struct Span {
    std::string script;
    const char* rule;
    int line, column, end_line, end_column;
  };
  const Span cases[] = {
      {"#x#~CLAER~", "unknown-command", 1, 4, 1, 11},
      {"#a#~SET\r\nA=1~", "unknown-command", 1, 4, 2, 5},
      {"~SET A=" + std::string(300, 'y') + "~", "command-cut", 1, 1, 1, 309},
      {"#one\r\ntwo\nthree#", "line-feed-alone", 2, 4, 2, 5},
      {"~CLEAR~#Hello", "literal-not-closed", 1, 8, 1, 9},
      {"#x#\r\n~CLEAR", "command-not-closed", 2, 1, 2, 2},
      {"~CLEAR~\x1a rest", "text-after-end", 1, 8, 1, 9},
      {"#caf\xc3\xa9 \xe2\x82\xac#", "no-glyph", 1, 7, 1, 8},
  };
  for (const Span& c : cases) {
    vxtest::RunResult result = Check({{"S.VXC", c.script}}, {"--format=json", "S"});
    nlohmann::json findings = ParsedJson(result.standard_output);
    ASSERT_TRUE(findings.is_array()) << c.rule << ": " << result.standard_output;
    const nlohmann::json& finding = findings.back();
    EXPECT_EQ(finding.value("rule", "?"), c.rule);
    EXPECT_EQ(finding.value("line", 0), c.line) << c.rule;
    EXPECT_EQ(finding.value("column", 0), c.column) << c.rule;
    EXPECT_EQ(finding.value("endLine", 0), c.end_line) << c.rule;
    EXPECT_EQ(finding.value("endColumn", 0), c.end_column) << c.rule;
  }
}

// File names are JSON strings whatever bytes they hold; a byte that is no
// UTF-8 becomes U+FFFD.
TEST(Vxcheck, JsonTellsAnyFileName) {
  const std::pair<std::string, std::string> names[] = {
      {"say \"hi\".VXC", "say \"hi\".VXC"},
      {"caf\xc3\xa9.VXC", "caf\xc3\xa9.VXC"},
      {"tab\there.VXC", "tab\there.VXC"},
      {"ctl\x01.VXC", "ctl\x01.VXC"},
      {"bad\xff.VXC", "bad\xef\xbf\xbd.VXC"},
  };
  vxtest::Files files;
  std::vector<std::string> arguments = {"--format=json"};
  for (const auto& [name, shown] : names) {
    files[name] = "~CLAER~";
    arguments.push_back(name);
  }
  vxtest::RunResult result = Check(files, arguments);
  nlohmann::json findings = ParsedJson(result.standard_output);
  ASSERT_TRUE(findings.is_array()) << result.standard_output;
  ASSERT_EQ(findings.size(), std::size(names));
  for (size_t i = 0; i < findings.size(); ++i) EXPECT_EQ(findings[i].value("file", "?"), names[i].second);
}

// Targets are found as the started interpreter finds them: letter case, the
// default extension, "\" folders; programs must be there and runnable.
TEST(Vxcheck, TargetsThatExistPass) {
  vxtest::ScriptRun run =
      vxtest::ScriptRun()
          .Program("vxcheck")
          .File("shows/menu.vxc", "")
          .File("shows/Sub/PART.vxc", "")
          .File("shows/NEXT.TXT", "")
          .File("shows/MAIN.VXC",
                "~SET A=1~~CALL MENU~~Call Menu 14~~DO sub\\part 2~~IF A=<1>>NEXT.TXT~~IF NOT A=<2>>Menu~"
                "~If Not a=<2>>MENU~~iF NOT A=<2>>MENU~~RUN TOOL :x~~RUN tool~~if a=<*a>>menu~#done#")
          .Arguments({"SHOWS/main"});
  ASSERT_EQ(symlink("/bin/true", (run.Prepare() + "/shows/Tool").c_str()), 0);
  vxtest::RunResult result = run.Run();
  EXPECT_EQ(result.standard_output, "vxcheck: no warnings in 1 script\n");
  EXPECT_EQ(result.exit_code, 0);
}

TEST(Vxcheck, ExitCodesQuietAndUnreadableScripts) {
  vxtest::Files files = {{"GOOD.VXC", "~CLEAR~#fine#"}, {"BAD.VXC", "~CLAER~"}};
  vxtest::RunResult good = Check(files, {"GOOD"});
  EXPECT_EQ(good.exit_code, 0);
  EXPECT_EQ(good.standard_output, "vxcheck: no warnings in 1 script\n");

  vxtest::RunResult both = Check(files, {"GOOD", "BAD.VXC", "good.vxc"});
  EXPECT_EQ(both.exit_code, 1);
  EXPECT_EQ(Lines(both.standard_output).back(), "vxcheck: 1 warning in 1 of 3 scripts");

  vxtest::RunResult quiet = Check(files, {"--quiet", "BAD"});
  EXPECT_EQ(quiet.exit_code, 1);
  EXPECT_EQ(quiet.standard_output, "");

  vxtest::RunResult missing = Check(files, {"BAD", "NOSUCH", "."});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.standard_error,
            "vxcheck: NOSUCH.VXC: cannot be read: no such file\n"
            "vxcheck: .: cannot be read: access denied, or not a file\n");
  EXPECT_EQ(Lines(missing.standard_output).back(), "vxcheck: 1 warning in 1 of 3 scripts, 2 not read");

  vxtest::RunResult none = Check(files, {});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.standard_error.find("Usage: vxcheck"), std::string::npos);
}

// The form changes what is written, never the exit code; a script that
// cannot be read is told in the form as well as on standard error.
TEST(Vxcheck, EveryFormKeepsTheExitCodes) {
  vxtest::Files files = {{"GOOD.VXC", "~CLEAR~#fine#"}, {"BAD.VXC", "~CLAER~"}};
  struct Run {
    std::vector<std::string> scripts;
    int exit_code;
  };
  const Run runs[] = {{{"GOOD"}, 0}, {{"GOOD", "BAD"}, 1}, {{"BAD", "NOSUCH"}, 2}};
  for (const char* format : {"text", "json", "sarif"}) {
    for (const Run& run : runs) {
      std::vector<std::string> arguments = {std::string("--format=") + format};
      arguments.insert(arguments.end(), run.scripts.begin(), run.scripts.end());
      vxtest::RunResult result = Check(files, arguments);
      EXPECT_EQ(result.exit_code, run.exit_code) << format << " " << run.scripts.back();
      EXPECT_EQ(result.standard_error, run.exit_code == 2 ? "vxcheck: NOSUCH.VXC: cannot be read: no such file\n" : "")
          << format;
      if (std::string(format) == "text") continue;
      nlohmann::json log = ParsedJson(result.standard_output);
      EXPECT_FALSE(log.is_discarded()) << format << ": " << result.standard_output;
      if (std::string(format) == "json" && run.exit_code == 2) {
        EXPECT_EQ(log.back(), ParsedJson(R"({"file": "NOSUCH.VXC", "severity": "error", "rule": "unreadable",
                                            "message": "cannot be read: no such file"})"));
      }
    }
  }
  vxtest::RunResult two_words = Check(files, {"--format", "json", "BAD"});
  EXPECT_EQ(ParsedJson(two_words.standard_output).size(), 1u);
  vxtest::RunResult quiet = Check(files, {"--quiet", "--format=sarif", "BAD"});
  EXPECT_EQ(quiet.exit_code, 1);
  EXPECT_EQ(quiet.standard_output, "");

  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--format=xml", "GOOD"}, "vxcheck: no such format: xml\n"},
      {{"--format"}, "vxcheck: --format takes text, json or sarif\n"},
      {{"--formats=json", "GOOD"}, "vxcheck: no such option: --formats=json\n"},
  };
  for (const auto& [arguments, error] : refused) {
    vxtest::RunResult result = Check(files, arguments);
    EXPECT_EQ(result.exit_code, 2) << error;
    EXPECT_EQ(result.standard_output, "") << error;
    EXPECT_EQ(result.standard_error, error + "Try 'vxcheck --help'.\n");
  }
}

// Every rule is found by a case of the table, so each one is tried.
TEST(Vxcheck, EveryRuleIsFoundByACase) {
  vxtest::RunResult result = Check({{"GOOD.VXC", "~CLEAR~"}}, {"--format=sarif", "GOOD"});
  nlohmann::json driver = ParsedJson(result.standard_output)["runs"][0]["tool"]["driver"];
  std::set<std::string> rules;
  for (const char* kind : {"rules", "notifications"}) {
    for (const nlohmann::json& rule : driver[kind]) rules.insert(rule.value("id", "?"));
  }
  std::set<std::string> found = {"unreadable"};  // EveryFormKeepsTheExitCodes
  for (const Case& c : kCases) {
    for (const Finding& finding : c.warnings) found.insert(finding.rule);
  }
  EXPECT_EQ(found, rules);
}

// What vxcheck says a command will do, veltrax does.
TEST(Vxcheck, WhatItSaysIsWhatVeltraxShows) {
  struct Shown {
    const char* token;
    int row;
    std::string text;  // the row as veltrax leaves it
  };
  const Shown cases[] = {
      {"~CENTER5 <Hello>~", 5, std::string(37, ' ') + "Hell"},
      {"~CENTER 12 <Hello>~", 12, std::string(36, ' ') + "Hello>"},
      {"~XY266,5~#x#", 5, std::string(9, ' ') + "x"},
      {"~XY000010,5~#x#", 5, "x"},
  };
  for (const Shown& c : cases) {
    vxtest::RunResult shown = vxtest::ScriptRun().File("S.VXC", c.token).Arguments({"S", "7", "X"}).Run();
    EXPECT_EQ(shown.screen.Row(c.row), c.text) << c.token;
    vxtest::RunResult said = Check({{"S.VXC", c.token}}, {"S"});
    std::string trimmed = c.text.substr(c.text.find_first_not_of(' '));
    bool mentions = said.standard_output.find("\"" + trimmed + "\"") != std::string::npos ||
                    said.standard_output.find("column " + std::to_string(c.text.size()) + ", row " +
                                              std::to_string(c.row)) != std::string::npos;
    EXPECT_TRUE(mentions) << c.token << ": " << said.standard_output;
  }
}

// Every script file below `directory`, by its path.
std::vector<std::string> ScriptsBelow(const std::string& directory) {
  std::vector<std::string> scripts;
  for (const std::string& path : vxtest::FilesBelow(directory)) {
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& byte : extension) byte = static_cast<char>(toupper(static_cast<unsigned char>(byte)));
    if (extension == ".VXC") scripts.push_back(directory + "/" + path);
  }
  return scripts;
}

// Every script file the project keeps is meant to be right; faulty scripts
// for tests live inside the tests' own sources, as the table above does.
TEST(Vxcheck, EveryScriptOfTheProjectPasses) {
  std::vector<std::string> scripts = ScriptsBelow(std::string(VELTRAX_SOURCE_DIR) + "/examples");
  for (const std::string& script : ScriptsBelow(std::string(VELTRAX_SOURCE_DIR) + "/tests")) scripts.push_back(script);
  ASSERT_GE(scripts.size(), 4u);
  vxtest::RunResult result = vxtest::ScriptRun().Program("vxcheck").Arguments(scripts).Run();
  EXPECT_EQ(result.standard_output,
            "vxcheck: no warnings in " + std::to_string(scripts.size()) + " scripts\n");
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
