// Scripts and programs started from scripts: ~RUN, ~DO, ~CALL, ~DOS~, ~IF and
// ~IF NOT, over one shared screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace {

// A working directory holding the scripts and REC, a program that appends
// its working directory and arguments to record.log.
vxtest::ScriptRun Fixture(const vxtest::Files& scripts) {
  vxtest::ScriptRun run = vxtest::ScriptRun().Files(scripts).Arguments({"MAIN", "7", "X"});
  EXPECT_EQ(symlink(vxtest::ProgramPath("record_args").c_str(), (run.Prepare() + "/REC").c_str()), 0);
  return run;
}

std::vector<std::string> RecordedLines(const vxtest::RunResult& result) {
  std::vector<std::string> lines;
  std::string log = result.File("record.log");
  std::string prefix = result.directory + "|";
  size_t start = 0;
  for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = log.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());  // the working directory
    lines.push_back(line);
  }
  return lines;
}

TEST(Nesting, RunTakesProgramAndArgumentsAtTheColon) {
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC",
                                     "~RUN REC :a b~"          // program, " :", arguments
                                     "~RUN REC:x~"             // tries RE: nothing runs, x is kept
                                     "~RUN REC~"               // the kept arguments
                                     "~RUN NOSUCH :z~"         // passed over
                                     "~RUN rec~"               // letter case does not matter
                                     "~RUN :q~"                // a first colon belongs to the program
                                     "~RUN C:\\REC :w~"        // a drive's colon: no program
                                     "~RUN REC~"
                                     "~RUN REC :w1 " + std::string(130, 'x') + "~"  // tail cut at 126
                                     "#done#"}});
  vxtest::RunResult result = run.Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(RecordedLines(result), (std::vector<std::string>{
                                       "REC|a|b",
                                       "REC|x",
                                       "rec|z",
                                       "REC|\\REC|:w",
                                       "REC|w1|" + std::string(123, 'x'),
                                   }));
  EXPECT_EQ(result.screen.Row(1), "done");
}

TEST(Nesting, DoRepeatsAsItsCountSays) {
  struct Case {
    const char* token;
    size_t runs;
  };
  const Case cases[] = {
      {"~DO DEMO 3~", 3}, {"~DO DEMO 0~", 0},  {"~DO DEMO -1~", 0}, {"~DO DEMO X~", 1},
      {"~DO DEMO 3 ~", 1}, {"~DO DEMO  3~", 3}, {"~do demo $2~", 2},
  };
  for (const Case& c : cases) {
    vxtest::ScriptRun run = Fixture({{"MAIN.VXC", c.token}, {"DEMO.VXC", "#demo#~RUN REC :demo~"}});
    vxtest::RunResult result = run.Run();
    EXPECT_EQ(RecordedLines(result).size(), c.runs) << c.token;
    if (c.runs > 0) {
      EXPECT_EQ(result.screen.Row(1), "demo") << c.token;
      EXPECT_EQ(result.screen.Attribute(1, 1), 0x04) << c.token << ": red, from /LOAD";
      EXPECT_EQ(result.screen.Row(11), "") << c.token << ": three words, no closing screen";
    }
  }
  // Without a blank the script name is empty: the child looks for /LOAD.VXC.
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "~DO DEMO~"}, {"DEMO.VXC", "~RUN REC :demo~"}});
  vxtest::RunResult result = run.Run();
  EXPECT_TRUE(RecordedLines(result).empty());
  EXPECT_EQ(result.screen.Row(1), "Script /LOAD.VXC Missing");
}

TEST(Nesting, CalledScriptEndsWithTheClosingScreenDrawnOverByTheCaller) {
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "#main#~CALL MENU~#after#"}, {"MENU.VXC", "#menu#"}});
  vxtest::RunResult result = run.Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Row(1), "");
  EXPECT_EQ(result.screen.Row(15), "                        Version 7.0 beta Release 3/94");
  EXPECT_EQ(result.screen.Row(24), "after");
  EXPECT_EQ(result.screen.Attribute(1, 24), 0x07) << "the caller keeps its own colour";

  // Words after the script name reach the child: yellow, and three words.
  vxtest::RunResult with_colour = run.File("MAIN.VXC", "~CALL MENU 14~#after#").Run();
  EXPECT_EQ(with_colour.screen.Row(1), "menu");
  EXPECT_EQ(with_colour.screen.Attribute(1, 1), 0x0E);
  EXPECT_EQ(with_colour.screen.Row(11), "");
  EXPECT_EQ(with_colour.screen.Row(24), "after");
}

// The screen is shared from the first program started on: a stale setting
// inherited from outside never reaches it, and a program started later
// finds the same screen as the first.
TEST(Nesting, StartedProgramsFindTheScreenOfTheChainWhateverWasInherited) {
  for (const char* stale : {"0", "999", "junk", ""}) {
    vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "#main#~RUN /usr/bin/env~~CALL ONE 7 X~~CALL TWO 7 X~"},
                                      {"ONE.VXC", "#one#"},
                                      {"TWO.VXC", "~XY1,3~#two#"}});
    vxtest::RunResult result = run.Setting(std::string("VELTRAX_CONSOLE_FD=") + stale).Run();
    EXPECT_EQ(result.exit_code, 0) << stale;
    EXPECT_EQ(result.screen.Row(1), "onen") << stale;  // "one" over "main"
    EXPECT_EQ(result.screen.Row(3), "two") << stale;
    std::vector<std::string> settings;
    const std::string name = "VELTRAX_CONSOLE_FD=";
    for (size_t at = 0; (at = result.standard_output.find(name, at)) != std::string::npos; ++at) {
      size_t end = result.standard_output.find('\n', at);
      settings.push_back(result.standard_output.substr(at + name.size(), end - at - name.size()));
    }
    ASSERT_EQ(settings.size(), 1u) << stale;
    EXPECT_NE(settings[0], stale) << "the inherited setting was passed on";
  }
}

TEST(Nesting, ChildHasVariablesOfItsOwn) {
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "~SET A=parent~~CALL CHILD 7 X~~USE A~"},
                                    {"CHILD.VXC", "~USE A~~SET A=child~~USE A~"}});
  vxtest::RunResult result = run.Run();
  EXPECT_EQ(result.screen.Row(1), "");
  EXPECT_EQ(result.screen.Row(2), "child");
  EXPECT_EQ(result.screen.Row(24), "parent");
}

TEST(Nesting, ConditionsStartTheirTargetWhenTheTextsDiffer) {
  struct Case {
    const char* script;
    std::vector<std::string> started;
  };
  const Case cases[] = {
      {"~SET A=yes~~IF A=<yes>>NEXT~", {}},
      {"~SET A=Yes~~IF A=<yes>>NEXT~", {"next"}},
      {"~SET A=yes ~~IF A=<yes>>NEXT~", {"next"}},
      {"~IF A=<>>NEXT~", {}},
      {"~SET A=x~~IF A=<>>NEXT~", {"next"}},
      {"~SET A=no~~IF A=<yes> NEXT~", {"next"}},
      {"~SET A=no~~IF A=<yes>NEXT~", {"ext"}},  // the character after ">" is skipped
      {"~SET A=a=b~~IF A=<a=b>>NEXT~", {}},
      {"~SET A=q~~SET B=q~~IF A=<*B>>NEXT~", {}},
      {"~SET A=q~~SET B=r~~IF A=<*B>>NEXT~", {"next"}},
      {"~SET A=q~~SET B=r~~IF A=<*b>>NEXT~", {"next"}},
      {"~IF A=<*B>>NEXT~", {}},
      {"~SET A=BC~~IF A=<*BC>>NEXT~", {}},
      {"~SET A=q~~SET B=q~~IF A=<x*B>>NEXT~", {}},
      {"~SET A=z~~IF AB=<x>>NEXT~", {}},
      {"~SET A=z~~IF =<x>>NEXT~", {}},
      {"~SET A=z~~IF A<x>>NEXT~", {}},
      {"~SET A=z~~IF A =<x>>NEXT~", {}},
      {"~SET A=no~~IF NOT A=<yes>>NEXT~", {"next"}},
      {"~SET A=no~~If Not a=<yes>>NEXT~", {"next"}},
      {"~SET A=no~~iF NOT A=<yes>>NEXT~", {"next"}},
      {"~SET A=yes~~IF NOT A=<yes>>NEXT~", {}},
      {"~SET A=no~~iF A=<yes>>NEXT~", {}},
      {"~SET A=1~~IF A=<2>>NEXT~~IF A=<1>>EXT~~IF A=<3>>NEXT~", {"next", "next"}},
  };
  for (const Case& c : cases) {
    vxtest::ScriptRun run = Fixture({{"MAIN.VXC", std::string(c.script) + "#after#"},
                                      {"NEXT.VXC", "#next#~RUN REC :next~"},
                                      {"EXT.VXC", "#ext#~RUN REC :ext~"}});
    vxtest::RunResult result = run.Run();
    std::vector<std::string> started;
    for (const std::string& line : RecordedLines(result)) started.push_back(line.substr(line.find('|') + 1));
    EXPECT_EQ(started, c.started) << c.script;
    if (!c.started.empty()) {
      EXPECT_EQ(result.screen.Attribute(1, 1), 0x0A) << c.script << ": a started target is light green";
      EXPECT_EQ(result.screen.Row(24), "after") << c.script;
    } else {
      EXPECT_EQ(result.screen.Row(1), "after") << c.script;
    }
  }
  // No ">": the target is the condition from its second character on.
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "~SET A=no~~IF A=<yes~"}});
  EXPECT_EQ(run.Run().screen.Row(1), "Script =<yes.VXC Missing");
}

TEST(Nesting, DosStartsTheShellAndLeavesBlinkingCyan) {
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "#before#@~DOS~#after#"},
                                    {"shell.sh", "#!/bin/sh\necho \"$#\" > shell.log\n"}});
  chmod((run.Prepare() + "/shell.sh").c_str(), 0755);
  vxtest::RunResult result = run.Setting("SHELL=" + run.Prepare() + "/shell.sh").Run();
  EXPECT_EQ(result.File("shell.log"), "0\n");
  EXPECT_EQ(result.screen.Row(2), "Type Exit to Return To Program");
  EXPECT_EQ(result.screen.Attribute(1, 2), 0x83);
  EXPECT_EQ(result.screen.Row(3), "after");
  EXPECT_EQ(result.screen.Attribute(1, 3), 0x83);
}

// A menu reads a choice and every ~IF whose text differs from it starts its
// script: the typed choice decides which of the three run.
TEST(Nesting, MenuBranchesOnTheTypedChoice) {
  struct Case {
    const char* keys;
    std::vector<std::string> started;
  };
  const Case cases[] = {
      {"1\r", {"two", "three"}},
      {"2\r", {"one", "three"}},
      {"3\r", {"one", "two"}},
      {"\r", {"one", "two", "three"}},
      {"3 \r", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "#Choice: #~GET C~~IF C=<1>>ONE~~IF C=<2>>TWO~~if C=<3>>THREE~#done#"},
                                      {"ONE.VXC", "~RUN REC :one~"},
                                      {"TWO.VXC", "~RUN REC :two~"},
                                      {"THREE.VXC", "~RUN REC :three~"}});
    vxtest::RunResult result = run.Keys(c.keys).Run();
    std::vector<std::string> started;
    for (const std::string& line : RecordedLines(result)) started.push_back(line.substr(line.find('|') + 1));
    EXPECT_EQ(started, c.started) << c.keys;
    EXPECT_EQ(result.exit_code, 0) << c.keys;
  }
}

// ~HALT~ ends the script it stands in and nothing else: the caller goes on.
TEST(Nesting, HaltInAChildEndsOnlyTheChild) {
  vxtest::ScriptRun run = Fixture({{"MAIN.VXC", "#main#~CALL CHILD 7 X~~XY1,3~#after#"},
                                    {"CHILD.VXC", "~XY1,2~#child#~HALT~#never#~RUN REC :never~"}});
  vxtest::RunResult result = run.Run();
  EXPECT_EQ(result.exit_code, 0);
  // The child's ~HALT~ cleared the screen and left its banner on row 24.
  EXPECT_EQ(result.screen.Row(1), "");
  EXPECT_EQ(result.screen.Row(2), "");
  EXPECT_EQ(result.screen.Row(3), "after");
  EXPECT_NE(result.screen.Row(24).find("Veltrax"), std::string::npos);
  EXPECT_FALSE(result.HasFile("record.log"));
}

// A chain of 100 interpreters, each placing its mark, starting the next with
// ~CALL or ~IF, and marking again when it returns: every level's output stays
// where it was written and the deepest level's mark survives in its callers.
TEST(Nesting, ChainOfAHundredScripts) {
  constexpr int kLevels = 100;
  vxtest::Files scripts;
  auto name = [](int level) {
    char text[16];
    snprintf(text, sizeof text, "L%03d", level);
    return std::string(text);
  };
  for (int level = 0; level < kLevels; ++level) {
    int column = (level % 5) * 16 + 1;
    int row = level / 5 + 1;
    std::string mark = "~XY" + std::to_string(column) + "," + std::to_string(row) + "~#" + name(level) + "#";
    std::string next;
    if (level + 1 < kLevels) {
      // A is empty in every child, so ~IF A=<x> always starts its target.
      next = level % 2 == 0 ? "~CALL " + name(level + 1) + " 7 X~" : "~IF A=<x>>" + name(level + 1) + " 7 X~";
      next += "~XY" + std::to_string(column + 4) + "," + std::to_string(row) + "~#+#";
    }
    scripts[name(level) + ".VXC"] = mark + next;
  }
  vxtest::ScriptRun run = Fixture(scripts);
  vxtest::RunResult result = run.Arguments({name(0), "7", "X"}).Timeout(60).Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0);
  for (int row = 1; row <= kLevels / 5; ++row) {
    std::string expected;
    for (int slot = 0; slot < 5; ++slot) {
      int level = (row - 1) * 5 + slot;
      std::string cell = name(level) + (level + 1 < kLevels ? "+" : "");
      expected += cell;
      if (slot < 4) expected += std::string(16 - cell.size(), ' ');
    }
    EXPECT_EQ(result.screen.Row(row), expected) << "row " << row;
  }
}

}  // namespace
