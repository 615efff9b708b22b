// vxcheck on faulty scripts gives the expected lines; on every script of the
// project that is meant to be right it gives none; and what it says a command
// will do is what veltrax then does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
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

struct Case {
  const char* label;
  std::string script;  // S.VXC
  std::vector<std::string> warnings;
};

const Case kCases[] = {
    {"tokens that match no command",
     "~cLEAR~~CLEAR ~~ CLEAR~~SETA=1~~IFNOT A=<y>>B~~MORE!~~CLAER~~FOO~~~~RUN~~COLOUR14~~xY10,5~~DOSX~\r\n"
     "~CO LOR3~~set a=1~~iF A=<x>>B~",
     {
         "S.VXC:1:1: warning: \"~cLEAR~\" is no command (letter case): write \"~CLEAR~\"; ~CLEAR~ is written "
         "\"~CLEAR~\", \"~Clear~\" or \"~clear~\"",
         "S.VXC:1:8: warning: \"~CLEAR ~\" is no command (extra blank before the closing \"~\"): write \"~CLEAR~\"",
         "S.VXC:1:16: warning: \"~ CLEAR~\" is no command (extra blank after the opening \"~\"): write \"~CLEAR~\"",
         "S.VXC:1:24: warning: \"~SETA=1~\" is no command (missing blank after the command word): write \"~SET A=1~\"",
         "S.VXC:1:32: warning: \"~IFNOT A=<y>>B~\" is no command (missing blank inside the command word): write "
         "\"~IF NOT A=<y>>B~\"",
         "S.VXC:1:47: warning: \"~MORE!~\" is no command (nothing may follow the command word): write \"~MORE~\"",
         "S.VXC:1:54: warning: \"~CLAER~\" is no command (unknown word \"CLAER\"): did you mean ~CLEAR~?",
         "S.VXC:1:61: warning: \"~FOO~\" is no command (unknown word \"FOO\"): it does nothing",
         "S.VXC:1:66: warning: \"~~\" is no command: two \"~\" in a row do nothing",
         "S.VXC:1:68: warning: \"~RUN~\" is no command (no argument): ~RUN is written \"~RUN \", \"~Run \" or "
         "\"~run \" followed by its argument",
         "S.VXC:1:73: warning: \"~COLOUR14~\" is no command (unknown word \"COLOUR\"): did you mean ~COLOR?",
         "S.VXC:1:83: warning: \"~xY10,5~\" is no command (letter case): write \"~XY10,5~\"; ~XY is written "
         "\"~XY\", \"~Xy\" or \"~xy\"",
         "S.VXC:1:91: warning: \"~DOSX~\" is no command (nothing may follow the command word): write \"~DOS~\"",
         "S.VXC:2:1: warning: \"~CO LOR3~\" is no command (blank inside the command word): write \"~COLOR3~\"",
         "S.VXC:2:19: warning: \"~iF A=<x>>B~\" is no command (letter case): write \"~IF A=<x>>B~\"; ~IF is "
         "written \"~IF \", \"~If \" or \"~if \"",
     }},
    {"numbers of the screen commands",
     "~XY10 ,5~~XY10~~XY000010,5~~XY266,5~~XY10,5,3~~XY0,26~~COLOR~~COLOR256~~COLOR-1~~BCOLOR14~"
     "~BCOLOR$x~~ASCII321~~BACK RED~~XY 10, 5~~COLOR20~~ASCII7~",
     {
         "S.VXC:1:1: warning: ~XY: column \"10 \" is not a number (the blank at 3): the cursor stays where it is",
         "S.VXC:1:10: warning: ~XY: there is no \",\", so the column is empty: the cursor stays where it is",
         "S.VXC:1:16: warning: ~XY: only \"00001\" of the column field counts: the cursor goes to column 1, row 5",
         "S.VXC:1:28: warning: ~XY: column 266 is taken as 10: the cursor goes to column 10, row 5",
         "S.VXC:1:37: warning: ~XY: row \"5,3\" is not a number (\",\" at 2): the cursor stays where it is",
         "S.VXC:1:47: warning: ~XY: column 0 is outside 1 to 80; row 26 is outside 1 to 25: the cursor stays "
         "where it is",
         "S.VXC:1:55: warning: ~COLOR \"\" is empty: the text turns black",
         "S.VXC:1:62: warning: ~COLOR 256 is taken as 0: the text turns black",
         "S.VXC:1:72: warning: ~COLOR -1 is taken as 255: the text turns blinking white",
         "S.VXC:1:81: warning: ~BCOLOR 14 is taken as 6 (backgrounds are 0 to 7): the background turns brown",
         "S.VXC:1:91: warning: ~BCOLOR \"$x\" is not a number (\"x\" at 2): the background turns black",
         "S.VXC:1:101: warning: ~ASCII 321 is taken as 65: it writes the character of code 65",
         "S.VXC:1:111: warning: ~BACK never changes the background (its argument cannot hold the \"~\" of a "
         "colour word): use ~BCOLOR",
     }},
    {"~CENTER marks one place off",
     "~CENTER5 <Hello>~~CENTER12<Hello>~~CENTER 12 <Hello>~~CENTER12  <Hello>~~CENTER5<Hello>~\r\n"
     "~CENTER12 Hello~~CENTER12 <Hello~~CENTER99 <Hello>~~CENTER12 <Hello>~~CENTER 5 <Hello>~~CENTERab <x>~",
     {
         "S.VXC:1:1: warning: ~CENTER shows \"Hell\", not \"Hello\": the \"<\" stands at position 10 of the token, "
         "not 11",
         "S.VXC:1:18: warning: ~CENTER shows \"Hell\", not \"Hello\": the \"<\" stands at position 10 of the token, "
         "not 11",
         "S.VXC:1:35: warning: ~CENTER shows \"Hello>\", not \"Hello\": the \"<\" stands at position 12 of the "
         "token, not 11",
         "S.VXC:1:54: warning: ~CENTER row field \"12 \" is not a number (the blank at 3): nothing is shown (the "
         "\"<\" stands at position 12 of the token, not 11)",
         "S.VXC:1:73: warning: ~CENTER row field \"\" is empty: nothing is shown (the \"<\" stands at position 9 "
         "of the token, not 11)",
         "S.VXC:2:1: warning: ~CENTER has no \"<\": nothing is shown",
         "S.VXC:2:17: warning: ~CENTER shows \"\", not \"Hello\": there is no \">\"",
         "S.VXC:2:34: warning: ~CENTER row 99 is outside 1 to 25: the text goes where the cursor stands",
         "S.VXC:2:88: warning: ~CENTER row field \"ab\" is not a number (\"a\" at 1): nothing is shown",
     }},
    {"names that name no variable",
     "~SET AB=x~~SET =x~~SET A =x~~SET Ax~~GET 1~~USE A ~~IF AB=<x>>S~~IF A=<*BC>>S~~IF NOTA=<x>>S~"
     "~SET A=x~~IF A=<*b>>S~~IF NOT A=<y>>S~",
     {
         "S.VXC:1:1: warning: ~SET name \"AB\" names no variable (a variable is one letter, A to Z): nothing is set",
         "S.VXC:1:11: warning: ~SET name \"\" names no variable (a variable is one letter, A to Z): nothing is set",
         "S.VXC:1:19: warning: ~SET name \"A \" names no variable (a variable is one letter, A to Z): nothing is set",
         "S.VXC:1:29: warning: ~SET \"Ax\" has no \"=\": nothing is set",
         "S.VXC:1:37: warning: ~GET \"1\" names no variable (a variable is one letter, A to Z): no line is read",
         "S.VXC:1:44: warning: ~USE \"A \" names no variable (a variable is one letter, A to Z): nothing is shown",
         "S.VXC:1:52: warning: ~IF name \"AB\" names no variable (a variable is one letter, A to Z): nothing is "
         "compared and no script starts",
         "S.VXC:1:65: warning: ~IF value \"*BC\": \"BC\" after the \"*\" names no variable, so A is compared with "
         "that text",
         "S.VXC:1:79: warning: ~IF name \"NOTA\" names no variable (a variable is one letter, A to Z; for ~IF NOT "
         "write \"~IF NOT \"): nothing is compared and no script starts",
     }},
    {"scripts and programs that are not there",
     "~CALL MENU~~CALL~~IF A=<x>>NEXT~~IF A=<yes~~DO DEMO 0~~DO DEMO~~DO S X~~RUN EDIT.COM:LETTER.TXT~"
     "~RUN S.VXC :x~~RUN :q~~CALL s~~do s 2~~If a=<x> s~",
     {
         "S.VXC:1:1: warning: ~CALL starts script \"MENU.VXC\", which does not exist: the started interpreter "
         "shows \"Script MENU.VXC Missing\"",
         "S.VXC:1:12: warning: \"~CALL~\" is no command (no argument): ~CALL is written \"~CALL \", \"~Call \" or "
         "\"~call \" followed by its argument",
         "S.VXC:1:18: warning: ~IF starts script \"NEXT.VXC\", which does not exist: the started interpreter shows "
         "\"Script NEXT.VXC Missing\"",
         "S.VXC:1:33: warning: ~IF starts script \"=<yes.VXC\", which does not exist (there is no \">\"): the "
         "started interpreter shows \"Script =<yes.VXC Missing\"",
         "S.VXC:1:44: warning: ~DO count 0: the script never runs",
         "S.VXC:1:55: warning: ~DO starts script \"/LOAD.VXC\", which does not exist (no blank between script and "
         "count): the started interpreter shows \"Script /LOAD.VXC Missing\"",
         "S.VXC:1:64: warning: ~DO count \"X\" is not a number (\"X\" at 1): the script runs once",
         "S.VXC:1:72: warning: ~RUN program \"EDIT.CO\" does not exist (the character before the \":\" is dropped: "
         "put a blank there): nothing runs",
         "S.VXC:1:97: warning: ~RUN program \"S.VXC\" is not a program that can be run: nothing runs",
         "S.VXC:1:111: warning: ~RUN program \":q\" does not exist: nothing runs",
     }},
    {"tones and pauses",
     "~SOUND440~~SOUND1000,100000~~SOUND18,500~~SOUND 440 ,100~~SOUND440,-1~~SOUND0,100~~SOUND440,250~"
     "~SOUNDx,10~~SOUND440,~\r\n~PAUSE~~PAUSE1 000~~PAUSEabc~~PAUSE0~~PAUSE-1~~PAUSE70000~~PAUSE$3E8~",
     {
         "S.VXC:1:1: warning: ~SOUND: there is no \",\", so the frequency is empty: it waits 440 ms in silence",
         "S.VXC:1:11: warning: ~SOUND: only \"10000\" of the duration field counts: it sounds 1000 Hz for 10000 ms",
         "S.VXC:1:29: warning: ~SOUND: frequency 18 Hz is too low to sound (19 or more): it waits 500 ms in silence",
         "S.VXC:1:42: warning: ~SOUND: frequency \" 440 \" is not a number (the blank at 5): it waits 100 ms in "
         "silence",
         "S.VXC:1:58: warning: ~SOUND: duration -1 is taken as 65535: it sounds 440 Hz for 65535 ms",
         "S.VXC:1:97: warning: ~SOUND: frequency \"x\" is not a number (\"x\" at 1): it waits 10 ms in silence",
         "S.VXC:1:108: warning: ~SOUND: duration \"\" is empty: nothing is heard",
         "S.VXC:2:1: warning: ~PAUSE \"\" is empty: it does not wait",
         "S.VXC:2:8: warning: ~PAUSE \"1 000\" is not a number (the blank at 2): it does not wait",
         "S.VXC:2:20: warning: ~PAUSE \"abc\" is not a number (\"a\" at 1): it does not wait",
         "S.VXC:2:38: warning: ~PAUSE -1 is taken as 65535: it waits that many milliseconds",
         "S.VXC:2:47: warning: ~PAUSE 70000 is taken as 4464: it waits that many milliseconds",
     }},
    {"lines for the output file and the printer",
     "~APPEND <x>~~APPEND <x~~OPEN R.TXT~~APPEND Total: <12> units~~APPEND AB~~APPEND A~~PRINT tail>~~PRINT Z~"
     "~PRINT 1~~append <>~~Print x>y<z~",
     {
         "S.VXC:1:1: warning: ~APPEND before any ~OPEN: the run ends with a runtime error (file not open)",
         "S.VXC:1:13: warning: ~APPEND \"<x\" holds a \"<\" without its \">\": nothing is written",
         "S.VXC:1:62: warning: ~APPEND \"AB\" names no variable (a variable is one letter, A to Z): nothing is "
         "written (text to write stands between \"<\" and \">\")",
         "S.VXC:1:83: warning: ~PRINT \"tail>\" holds a \">\" without its \"<\": nothing is written",
         "S.VXC:1:105: warning: ~PRINT \"1\" names no variable (a variable is one letter, A to Z): nothing is "
         "written (text to write stands between \"<\" and \">\")",
     }},
    {"the text as the loader and the tokenizer leave it",
     "#x#~SET A=" + std::string(300, 'y') + "~\r\n~CLEAR~\x1a\r\nafter the end",
     {
         "S.VXC:1:4: warning: command token of 308 characters is cut to its first 255: its closing \"~\" and the "
         "rest are lost",
         "S.VXC:2:8: warning: a Ctrl-Z ends the script here: the 15 bytes after it are never loaded",
     }},
    {"a line feed alone in literal text", "#one\r\ntwo\nthree\nfour#\n~CLEAR~\n#x\r\n#", {
         "S.VXC:2:4: warning: line feed without carriage return in literal text: the next line starts below the end "
         "of this one, not at column 1 (save the script with CR LF line ends)",
     }},
    {"a literal left open", "~CLEAR~#Hello\r\n", {
         "S.VXC:1:8: warning: literal text opened by \"#\" is never closed: everything after it to the end is shown",
     }},
    {"a command left open", "#Hello#~CLEAR", {
         "S.VXC:1:8: warning: command token is never closed (no second \"~\" before the end): it does nothing",
     }},
    {"over the buffer", std::string(32670, 'a') + "~CLEAR~", {
         "S.VXC:1:32671: warning: the script is 32677 bytes, over the 32670 that veltrax loads: it refuses to run it",
     }},
    {"bytes shown as code page 437", "~CLEAR\xcd~~\x01~", {
         "S.VXC:1:1: warning: \"~CLEAR\xe2\x95\x90~\" is no command (nothing may follow the command word): write "
         "\"~CLEAR~\"",
         "S.VXC:1:9: warning: \"~\\x01~\" is no command (no command word): it does nothing",
     }},
};

TEST(Vxcheck, FaultyScriptsGiveTheExpectedLines) {
  for (const Case& c : kCases) {
    vxtest::RunResult result = Check({{"S.VXC", c.script}}, {"S"});
    std::vector<std::string> lines = Lines(result.standard_output);
    ASSERT_FALSE(lines.empty()) << c.label;
    std::string summary = lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, c.warnings) << c.label;
    EXPECT_EQ(summary, "vxcheck: " + std::to_string(c.warnings.size()) +
                           (c.warnings.size() == 1 ? " warning" : " warnings") + " in 1 of 1 script")
        << c.label;
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.standard_error, "") << c.label;
  }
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
