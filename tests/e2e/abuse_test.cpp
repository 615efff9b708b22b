// Faults found under load and abuse: a slow terminal, a hostile program, a
// runaway script, links and pipes where files were expected, keys typed ahead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::PtyProgram;
using vxtest::RunResult;
using vxtest::ScriptRun;

int Count(const std::string &text, const std::string &what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A terminal answering the cursor query a second late (a slow link, a busy
// host): the answer is never taken for keys, so both prompts still wait.
TEST(Abuse, ACursorReportComingLateNeverAnswersAPrompt) {
  struct Case {
    const char *name;
    std::string script;
    int queries;  // at start-up, and after every program that is not an
                  // interpreter
  };
  const Case kCases[] = {
      {"the query at start-up", "~MORE~~MORE~#done#", 1},
      {"and the one after a started program", "~RUN /bin/true~~MORE~~MORE~#done#", 2},
  };
  for (const Case &c : kCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    vxtest::WriteFile(directory + "/DEMO.VXC", c.script);
    PtyProgram program(directory, {"veltrax", "DEMO", "7", "X"});
    // Each query goes unanswered in its time; the prompt follows.
    ASSERT_TRUE(program.WaitForOutput("Continue--")) << c.name;
    ASSERT_EQ(Count(program.Output(), "\x1b[6n"), c.queries) << c.name;
    program.ReadFor(1000);
    for (int query = 1; query <= c.queries; ++query) program.Send("\x1b[12;40R");
    program.ReadFor(300);
    EXPECT_TRUE(program.Running()) << c.name << ": the first prompt passed by itself";
    program.Send("a");
    program.ReadFor(300);
    EXPECT_TRUE(program.Running()) << c.name << ": the second prompt passed by itself";
    program.Send("b");
    EXPECT_EQ(program.WaitForExit(), 0) << c.name;
    EXPECT_NE(program.Output().find("done"), std::string::npos) << c.name;
  }
}

// A program started by ~RUN spoils the state the chain shares; its caller
// goes on, writing where a window has cells.
TEST(Abuse, AStartedProgramSpoilingTheSharedStateHarmsNoOne) {
  for (const char *how : {"cursor", "bells", "truncate", "recording", "everything", "all-ff", "all-ff-magic-kept"}) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    ASSERT_EQ(symlink(vxtest::ProgramPath("spoil_state").c_str(), (directory + "/SPOIL").c_str()), 0);
    // Text right after the program, where the spoilt cursor would put it, then
    // at known places; recorded, so that the recorder's own shadow is spoilt too.
    RunResult result = ScriptRun(std::string("~RUN SPOIL :") + how + "~#at once#~XY1,5~#after#~XY1,1~#top#")
                           .In(directory)
                           .Setting("VELTRAX_RECORD=run.cast")
                           .Run();
    EXPECT_EQ(result.exit_code, 0) << how;
    ASSERT_TRUE(result.has_screen) << how;
    EXPECT_NE(result.File("spoil.log").find("spoilt"), std::string::npos) << how << ": the program did not run";
    EXPECT_EQ(result.screen.Row(1).substr(0, 3), "top") << how;
    EXPECT_EQ(result.screen.Row(5).substr(0, 5), "after") << how;
    EXPECT_GE(result.screen.cursor_column, 1) << how;
    EXPECT_LE(result.screen.cursor_column, 80) << how;
    if (std::string(how) == "truncate") {
      EXPECT_EQ(result.File("spoil.log"), "shrink refused\ngrow refused\ntruncate spoilt\n");
    }
    std::string recording = result.File("run.cast");
    EXPECT_EQ(recording.rfind("{\"version\": 2", 0), 0u) << how;
    EXPECT_NE(recording.find("top"), std::string::npos) << how << ": the last frame is not in the recording";
  }
}

TEST(Abuse, BellsASpoiltStateCountsRingAtMostThreeTimes) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/DEMO.VXC", "~RUN SPOIL :bells~#x#~MORE~");
  ASSERT_EQ(symlink(vxtest::ProgramPath("spoil_state").c_str(), (directory + "/SPOIL").c_str()), 0);
  PtyProgram program(directory, {"veltrax", "DEMO", "7", "X"});
  ASSERT_TRUE(program.WaitForOutput("Continue--", 5000));
  program.Send("k");
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_LE(Count(program.Output(), "\a"), 3);
}

// A script that starts itself ends by itself at the depth limit, under a
// process limit that keeps a fault from harming the machine.
TEST(Abuse, ARunawayChainEndsAtTheDepthLimit) {
  struct Case {
    const char *name;
    std::string script;
    std::string limit;  // VELTRAX_DEPTH_LIMIT, empty for the built-in one
    size_t runs;        // lines appended, one by each level that ran
  };
  const Case kCases[] = {
      {"~CALL SELF", "~OPEN LOG~~APPEND <x>~~CALL SELF 7~", "", 200},
      {"~DO SELF 2, a limit of 5", "~OPEN LOG~~APPEND <x>~~DO SELF 2~", "5", 1 + 2 + 4 + 8 + 16},
      {"a limit above the built-in one is not taken", "~OPEN LOG~~APPEND <x>~~CALL SELF 7~", "5000", 200},
  };
  for (const Case &c : kCases) {
    ScriptRun run;
    run.Program("/usr/bin/prlimit")
        .Arguments({"--nproc=600", vxtest::ProgramPath("veltrax"), "SELF", "7", "X"})
        .File("SELF.VXC", c.script)
        .Unprivileged()
        .Timeout(60);
    if (!c.limit.empty()) run.Setting("VELTRAX_DEPTH_LIMIT=" + c.limit);
    RunResult result = run.Run();
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name << "\n" << result.standard_error;
    EXPECT_EQ(result.File("LOG").size(), c.runs * 3) << c.name;
  }
}

// Entries whose names lead through a symbolic link already in the folder are
// refused, and nothing is written outside.
TEST(Abuse, VxsplitFollowsNoSymbolicLink) {
  std::string outside = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(outside + "/TARGET.VXC", "keep me");
  std::string directory = vxtest::MakeTemporaryDirectory();
  ASSERT_EQ(symlink(outside.c_str(), (directory + "/LINK").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/TARGET.VXC").c_str(), (directory + "/A.VXC").c_str()), 0);
  RunResult result = ScriptRun()
                         .Program("vxsplit")
                         .In(directory)
                         .File("DEMO.VXL", "%LINK\\X%through the folder|%A%over the target|%B%fine|")
                         .Arguments({"DEMO"})
                         .Run();
  EXPECT_EQ(result.exit_code, 1);  // two entries not written
  std::string shown = result.screen.Text();
  EXPECT_NE(shown.find("Skipped Script LINK\\X.VXC: the name leads through a symbolic link"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Skipped Script A.VXC: the name leads through a symbolic link"), std::string::npos) << shown;
  EXPECT_EQ(vxtest::ReadFile(outside + "/TARGET.VXC"), "keep me");
  EXPECT_EQ(vxtest::Listing(outside), (std::set<std::string>{"TARGET.VXC"}));
  EXPECT_EQ(result.File("B.VXC"), "fine");
}

// A named pipe as the text: its writer's lines are converted, none used up.
TEST(Abuse, VxconvReadsItsTextFromANamedPipe) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  ASSERT_EQ(mkfifo((directory + "/TEXT").c_str(), 0644), 0);
  ScriptRun run;
  run.Program("vxconv")
      .In(directory)
      .Arguments({"TEXT", "OUT.VXC"})
      .Timeout(10)
      .WhileRunning([](int, const std::string &directory) {
        int fd = open((directory + "/TEXT").c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string lines = "first line\r\nsecond line\r\n";
        ssize_t ignored = write(fd, lines.data(), lines.size());
        (void)ignored;
        close(fd);
      });
  RunResult result = run.Run();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.File("OUT.VXC"),
            "~CLEAR~ #\r\nfirst line\r\nsecond line\r\n"
            "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax "
            "Command Script\r\n");
}

// Keys the caller's decoder had taken beyond the key it used reach the
// script it starts, and what that one leaves reaches the caller again.
TEST(Abuse, KeysTypedAheadCrossAStartedScriptWhole) {
  struct Case {
    const char *name;
    std::string keys;
    std::string child_line;
    std::string caller_line;
  };
  const Case kCases[] = {
      {"Esc with a key in its wait", "\x1bxyz\rlast\r", "xyz", "last"},
      {"a UTF-8 lead byte before a byte that does not go on", "\xc3(ab\rend\r", "(ab", "end"},
  };
  for (const Case &c : kCases) {
    RunResult result = ScriptRun()
                           .File("MAIN.VXC", "~MORE~~CALL CHILD 7 X~~GET B~~OPEN OUT~~APPEND B~")
                           .File("CHILD.VXC", "~GET A~~OPEN CHILD.OUT~~APPEND A~")
                           .Arguments({"MAIN", "7", "X"})
                           .Keys(c.keys)
                           .Run();
    EXPECT_EQ(result.exit_code, 0) << c.name << "\n" << result.screen.Text();
    EXPECT_EQ(result.File("CHILD.OUT"), c.child_line + "\r\n") << c.name;
    EXPECT_EQ(result.File("OUT"), c.caller_line + "\r\n") << c.name;
  }
}

}  // namespace
