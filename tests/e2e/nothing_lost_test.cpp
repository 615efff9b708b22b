// Nothing lost: a script appending lines is killed outright (SIGKILL) at
// moments spread over its run. Every line it had reported, by printing its
// number after the ~APPEND, is in the file, in order, and nothing else is:
// at most the start of the line being written when the kill came.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

std::string Line(int number) {
  std::string line = "line " + std::to_string(number);
  // Every seventh line is longer than the file's 128-byte buffer.
  if (number % 7 == 0) line += " " + std::string(200, static_cast<char>('a' + number % 26));
  return line;
}

// Splits text into its CR LF lines; `rest` gets what follows the last line end.
std::vector<std::string> Lines(const std::string& text, std::string* rest) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  *rest = text.substr(start);
  return lines;
}

TEST(NothingLost, AppendedLinesSurviveAKillAtAnyMoment) {
  const int kLines = 400;
  std::string script = "~OPEN LOG.TXT~";
  for (int number = 1; number <= kLines; ++number) {
    script += "~APPEND <" + Line(number) + ">~~PRINT <" + std::to_string(number) + ">~~PAUSE2~";
  }
  ASSERT_LT(script.size(), 32670u);
  uint32_t state = 12345;
  int killed = 0;
  for (int run_number = 0; run_number < 16; ++run_number) {
    state = state * 1103515245u + 12345u;
    int delay_ms = static_cast<int>((state >> 8) % 900);  // the run takes about a second
    vxtest::ProgramRun run;
    run.directory = vxtest::MakeTemporaryDirectory();
    run.files["DEMO.VXC"] = script;
    run.arguments = {"DEMO", "7", "X"};
    run.environment = {"VELTRAX_PRINTER=" + run.directory + "/REPORTED"};
    run.while_running = [delay_ms](int pid, const std::string&) {
      usleep(static_cast<useconds_t>(delay_ms) * 1000);
      kill(pid, SIGKILL);
    };
    vxtest::RunResult result = vxtest::Run(run);
    std::string label = "killed after " + std::to_string(delay_ms) + " ms";
    if (result.exit_code == -SIGKILL) ++killed;

    std::string log_rest;
    std::vector<std::string> logged = Lines(result.File("LOG.TXT"), &log_rest);
    std::string reported_rest;
    std::vector<std::string> reported = Lines(result.File("REPORTED"), &reported_rest);
    for (size_t i = 0; i < logged.size(); ++i) {
      ASSERT_EQ(logged[i], Line(static_cast<int>(i) + 1)) << label;
    }
    // The kill may cut the line being written, and only that one.
    std::string next = Line(static_cast<int>(logged.size()) + 1);
    EXPECT_EQ(next.substr(0, log_rest.size()), log_rest) << label;
    ASSERT_LE(reported.size(), logged.size()) << label << ": a line was reported before it was in the file";
    for (size_t i = 0; i < reported.size(); ++i) {
      ASSERT_EQ(reported[i], std::to_string(i + 1)) << label;
    }
  }
  // Most runs end by the kill, not by themselves.
  EXPECT_GE(killed, 12);
}

}  // namespace
