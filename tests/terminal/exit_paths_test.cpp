// Every way out of a script, at every level of a chain, leaves the terminal
// as a shell expects it: the end of the script, ~HALT~, a runtime error (a
// script that cannot be read, a printer that is a full device),
// Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and the crash signals. The level that ends
// is the innermost of a chain of one, two or three interpreters; the levels
// above it go on and end normally. A signal to an outer level of a chain of
// three ends that level and every level below it, the innermost first.
// SIGKILL cannot be caught: the level above puts the terminal right.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

enum class Way { kEnd, kHalt, kRuntimeError, kFullPrinter, kCtrlC, kSignal };

struct ExitCase {
  const char* name;
  Way way;
  int signal_number;  // for kSignal
  int depth;          // interpreters in the chain
  int target;         // the level the signal goes to; the innermost one when 0
};

std::string PrintName(const testing::TestParamInfo<ExitCase>& info) { return info.param.name; }
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

std::vector<ExitCase> AllCases() {
  struct Named {
    const char* name;
    Way way;
    int signal_number;
  };
  static const Named kWays[] = {
      {"End", Way::kEnd, 0},           {"Halt", Way::kHalt, 0},     {"RuntimeError", Way::kRuntimeError, 0},
      {"FullPrinter", Way::kFullPrinter, 0}, {"CtrlC", Way::kCtrlC, 0},       {"Term", Way::kSignal, SIGTERM}, {"Hup", Way::kSignal, SIGHUP},
      {"Quit", Way::kSignal, SIGQUIT}, {"Segv", Way::kSignal, SIGSEGV}, {"Bus", Way::kSignal, SIGBUS},
      {"Fpe", Way::kSignal, SIGFPE},   {"Abrt", Way::kSignal, SIGABRT}, {"Kill", Way::kSignal, SIGKILL},
  };
  static std::vector<std::string> names;  // gtest keeps the pointers
  std::vector<ExitCase> cases;
  names.reserve(64);
  for (const Named& way : kWays) {
    bool killed = way.signal_number == SIGKILL;
    for (int depth = killed ? 2 : 1; depth <= 3; ++depth) {
      names.push_back(std::string(way.name) + "AtLevel" + std::to_string(depth));
      cases.push_back({names.back().c_str(), way.way, way.signal_number, depth, 0});
    }
    if (way.way == Way::kSignal && !killed) {
      for (int target : {1, 2}) {
        names.push_back(std::string(way.name) + "ToLevel" + std::to_string(target) + "OfThree");
        cases.push_back({names.back().c_str(), way.way, way.signal_number, 3, target});
      }
    }
  }
  return cases;
}

// Level k of the chain: it tells its process number, shows itself, starts the
// next level and writes a line when that has ended. The innermost level ends
// the way the case says; a runtime error is a script that cannot be read.
// The run is that of the outermost level, its folder written.
vxtest::ScriptRun Chain(const ExitCase& c) {
  vxtest::ScriptRun chain;
  chain.File("pid.sh", "#!/bin/sh\necho $PPID > pid.$1.new && mv pid.$1.new pid.$1\n");
  for (int level = 1; level <= c.depth; ++level) {
    std::string k = std::to_string(level);
    std::string script = "~COLOR" + std::to_string(level + 9) + "~~BCOLOR" + k + "~#level " + k + "#@~RUN pid.sh :" +
                         k + "~";
    if (level < c.depth) {
      std::string next = level + 1 == c.depth && c.way == Way::kRuntimeError ? "UNREADABLE" : "L" + std::to_string(level + 1);
      script += "~CALL " + next + " 7 X~~XY1," + std::to_string(18 + level) + "~#back in " + k + "#";
    } else if (c.way == Way::kEnd) {
      script += "#the end#@";
    } else if (c.way == Way::kHalt) {
      script += "~HALT~#not shown#";
    } else if (c.way == Way::kFullPrinter) {
      script += "~PRINT <lost>~#not reached#";
    } else {
      // Shown once the program waits for the line: Ctrl-C is then its own.
      script += "#ready " + k + "#~GET A~#not reached#";
    }
    chain.File("L" + k + ".VXC", script);
  }
  chain.Arguments({c.depth == 1 && c.way == Way::kRuntimeError ? "UNREADABLE" : "L1", "7", "X"});
  std::string directory = chain.Prepare();
  chmod((directory + "/pid.sh").c_str(), 0755);
  // Reading this process's own memory at its first byte fails: a read error while loading.
  symlink("/proc/self/mem", (directory + "/UNREADABLE.VXC").c_str());
  return chain;
}

int TargetLevel(const ExitCase& c) { return c.target == 0 ? c.depth : c.target; }

int ExpectedExitCode(const ExitCase& c) {
  if (TargetLevel(c) > 1) return 0;  // the outermost level goes on and ends normally
  switch (c.way) {
    case Way::kEnd:
    case Way::kHalt:
      return 0;
    case Way::kRuntimeError:
      return 100;
    case Way::kFullPrinter:
      return 160;
    case Way::kCtrlC:
      return 255;
    case Way::kSignal:
      return 128 + c.signal_number;
  }
  return -1;
}

class ExitPaths : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitPaths, LeaveTheTerminalSane) {
  REQUIRE_TMUX();
  const ExitCase& c = GetParam();
  vxtest::ScriptRun chain = Chain(c);
  std::string directory = chain.Prepare();
  vxtest::Tmux terminal(80, 25, {"VELTRAX_PRINTER=/dev/full"});
  terminal.RunAndHold(directory, "ulimit -c 0; " + chain.CommandLine(), "echo; printf AFTER-EXIT");
  if (c.way == Way::kCtrlC || c.way == Way::kSignal) {
    std::string innermost = directory + "/pid." + std::to_string(c.depth);
    ASSERT_TRUE(terminal.WaitForFile(innermost)) << terminal.Capture();
    ASSERT_TRUE(terminal.WaitForText("ready " + std::to_string(c.depth))) << terminal.Capture();
    if (c.way == Way::kCtrlC) {
      terminal.Keys({"C-c"});
    } else {
      std::string target = directory + "/pid." + std::to_string(TargetLevel(c));
      pid_t pid = std::atoi(vxtest::ReadFile(target).c_str());
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, c.signal_number), 0);
    }
  }
  EXPECT_EQ(terminal.WaitForExit(), ExpectedExitCode(c)) << terminal.Capture();
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
  std::string screen = terminal.Capture();
  // The levels above the one that ended went on; those below it ended with it.
  for (int level = 1; level < c.depth; ++level) {
    bool went_on = level < TargetLevel(c);
    EXPECT_EQ(screen.find("back in " + std::to_string(level)) != std::string::npos, went_on)
        << "level " << level << "\n" << screen;
  }
  for (int level = TargetLevel(c); c.way == Way::kSignal && level <= c.depth; ++level) {
    pid_t pid = std::atoi(vxtest::ReadFile(directory + "/pid." + std::to_string(level)).c_str());
    EXPECT_NE(kill(pid, 0), 0) << "level " << level << " still runs";
  }
  if (c.way == Way::kRuntimeError) {
    EXPECT_NE(screen.find("Runtime error 100 at 0001:0004."), std::string::npos) << screen;
  }
  if (c.way == Way::kFullPrinter) {
    EXPECT_NE(screen.find("Runtime error 160 at 0003:0001."), std::string::npos) << screen;
  }
  if (c.way == Way::kCtrlC) {
    EXPECT_NE(screen.find("^C"), std::string::npos) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWayAtEveryLevel, ExitPaths, testing::ValuesIn(AllCases()), PrintName);

// The terminal closes under a chain of three waiting for a line: every level
// ends (none is left behind reading a terminal that is gone) and the screen
// dump is written.
TEST(ExitPathsTerminalClosed, EveryLevelEnds) {
  REQUIRE_TMUX();
  vxtest::ScriptRun chain = Chain({"closed", Way::kSignal, SIGHUP, 3, 0});
  std::string directory = chain.Prepare();
  std::string dump = directory + "/screen.dump";
  std::vector<pid_t> pids;
  {
    vxtest::Tmux terminal(80, 25, {"VELTRAX_SCREEN_DUMP=" + dump});
    terminal.RunAndHold(directory, chain.CommandLine());
    ASSERT_TRUE(terminal.WaitForFile(directory + "/pid.3")) << terminal.Capture();
    ASSERT_TRUE(terminal.WaitForText("ready 3")) << terminal.Capture();
    for (int level = 1; level <= 3; ++level) {
      pids.push_back(std::atoi(vxtest::ReadFile(directory + "/pid." + std::to_string(level)).c_str()));
    }
  }  // the tmux server ends: the terminal is gone
  vxtest::WaitFor(
      [&] {
        for (pid_t pid : pids) {
          if (kill(pid, 0) == 0) return false;
        }
        return true;
      },
      5000, 50);
  for (size_t level = 0; level < pids.size(); ++level) {
    EXPECT_NE(kill(pids[level], 0), 0) << "level " << level + 1 << " still runs";
  }
  vxtest::Screen screen;
  ASSERT_TRUE(screen.Parse(vxtest::ReadFile(dump)));
  EXPECT_EQ(screen.Row(1), "level 3") << screen.Text();
}

}  // namespace

namespace {

// A program that ignores SIGTERM, as an interactive shell does: when the
// script that started it is told to end, the program is ended too, after a
// grace time, and the terminal is sane.
TEST(ExitPathsStartedProgram, ThatIgnoresTheSignalIsEndedWithTheScript) {
  REQUIRE_TMUX();
  vxtest::ScriptRun run = vxtest::ScriptRun("#before#~RUN stubborn.sh~#after#")
                              .File("stubborn.sh",
                                    "#!/bin/sh\ntrap '' TERM\necho $$ > child.new && mv child.new child\n"
                                    "echo $PPID > parent.new && mv parent.new parent\nwhile :; do sleep 1; done\n");
  std::string directory = run.Prepare();
  chmod((directory + "/stubborn.sh").c_str(), 0755);
  vxtest::Tmux terminal;
  terminal.RunAndHold(directory, run.CommandLine(), "echo; printf AFTER-EXIT");
  ASSERT_TRUE(terminal.WaitForFile(directory + "/parent")) << terminal.Capture();
  pid_t script = std::atoi(vxtest::ReadFile(directory + "/parent").c_str());
  pid_t program = std::atoi(vxtest::ReadFile(directory + "/child").c_str());
  ASSERT_EQ(kill(script, SIGTERM), 0);
  EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM) << terminal.Capture();
  EXPECT_NE(kill(program, 0), 0) << "the program still runs";
  ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << terminal.Capture();
  EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << terminal.Capture();
}

}  // namespace

namespace {

// The process running `program` in `directory`, or 0.
pid_t ProcessIn(const std::string& directory, const std::string& program) {
  for (const vxtest::ProcessInFolder& process : vxtest::ProcessesIn(directory)) {
    const std::string& exe = process.executable;
    if (exe.size() >= program.size() && exe.compare(exe.size() - program.size(), program.size(), program) == 0) {
      return process.pid;
    }
  }
  return 0;
}

// vxsplit and vxconv leave the terminal sane on their ways out too: a
// missing file, a full device, Ctrl-C at the overwrite question, SIGTERM in
// the middle of a run.
TEST(ExitPathsTools, LeaveTheTerminalSane) {
  REQUIRE_TMUX();
  struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    std::string keys;  // typed once the program waits, "C-c" for Ctrl-C
    int signal_number;  // sent once the run is under way
    int exit_code;
    std::string shown;
  };
  const Case kCases[] = {
      {"vxsplit on a missing file", "vxsplit", {"NOPE"}, "", 0, 2, "Runtime error 002 at 0001:"},
      {"vxconv on a full device", "vxconv", {"TEXT.TXT", "FULL.VXC"}, "y", 0, 101, "Runtime error 101 at 0001:"},
      {"vxconv and Ctrl-C at the question", "vxconv", {"TEXT.TXT", "FULL.VXC"}, "C-c", 0, 255, "^C"},
      {"vxsplit told to end", "vxsplit", {"SLOW"}, "", SIGTERM, 128 + SIGTERM, "Deriving Script"},
  };
  for (const Case& c : kCases) {
    vxtest::ScriptRun run = vxtest::ScriptRun()
                                .Program(c.program)
                                .Arguments(c.arguments)
                                .File("LINKED.VXL", "%FULL%" + std::string(5000, 'x') + "|")
                                .File("TEXT.TXT", "one\r\ntwo\r\n");
    std::string directory = run.Prepare();
    symlink("/dev/full", (directory + "/FULL.VXC").c_str());
    // A body read from a pipe that is never written: the split waits in the middle.
    mkfifo((directory + "/SLOW.VXL").c_str(), 0644);
    vxtest::Tmux terminal;
    std::string command = run.CommandLine();
    // The shell holds the pipe open, so the split waits after the body's "abc".
    if (c.signal_number != 0) command = "exec 3<>SLOW.VXL; printf '%%A%%abc' >&3; " + command;
    terminal.RunAndHold(directory, command, "echo; printf AFTER-EXIT");
    if (!c.keys.empty()) {
      ASSERT_TRUE(terminal.WaitForText("overwrite it? Y/N")) << c.name << "\n" << terminal.Capture();
      if (c.keys == "C-c") {
        terminal.Keys({"C-c"});
      } else {
        terminal.Type(c.keys);
      }
    }
    if (c.signal_number != 0) {
      ASSERT_TRUE(terminal.WaitForText("Deriving Script A.VXC")) << c.name << "\n" << terminal.Capture();
      pid_t pid = 0;
      vxtest::WaitFor([&] { return (pid = ProcessIn(directory, "vxsplit")) != 0; }, 5000, 50);
      ASSERT_GT(pid, 0) << c.name;
      vxtest::SleepMs(100);
      ASSERT_EQ(kill(pid, c.signal_number), 0);
    }
    EXPECT_EQ(terminal.WaitForExit(), c.exit_code) << c.name << "\n" << terminal.Capture();
    ASSERT_TRUE(terminal.WaitForText("AFTER-EXIT")) << c.name << "\n" << terminal.Capture();
    EXPECT_NE(terminal.Capture().find(c.shown), std::string::npos) << c.name << "\n" << terminal.Capture();
    EXPECT_EQ(terminal.ProblemsAfterExit("AFTER-EXIT"), "") << c.name << "\n" << terminal.Capture();
  }
}

}  // namespace
