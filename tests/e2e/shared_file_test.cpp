// Many sessions, one file: interpreters running at once append long lines to
// one output file, and every line arrives whole, none torn or interleaved
// with another, since each ~APPEND line is one write with O_APPEND.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

// Line `line` of session `session`: 244 characters, the most a ~APPEND token
// of 255 holds between its marks.
std::string SessionLine(int session, int line) {
  char head[32];
  snprintf(head, sizeof head, "session %02d line %03d ", session, line);
  std::string text = head;
  while (text.size() < 244) text += static_cast<char>('a' + (session + line + static_cast<int>(text.size())) % 26);
  return text;
}

TEST(SharedFile, LinesOfManySessionsAtOnceNeverTear) {
  const int kSessions = 24;
  const int kLines = 100;
  std::string directory = vxtest::MakeTemporaryDirectory();
  for (int session = 0; session < kSessions; ++session) {
    std::string script = "~OPEN SHARED.LOG~";
    for (int line = 0; line < kLines; ++line) script += "~APPEND <" + SessionLine(session, line) + ">~";
    ASSERT_LT(script.size(), 32670u);
    vxtest::WriteFile(directory + "/S" + std::to_string(session) + ".VXC", script);
  }
  std::string veltrax = vxtest::ProgramPath("veltrax");
  std::vector<pid_t> children;
  for (int session = 0; session < kSessions; ++session) {
    std::string name = "S" + std::to_string(session);
    pid_t child = fork();
    if (child == 0) {
      int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      if (chdir(directory.c_str()) != 0) _exit(126);
      execl(veltrax.c_str(), veltrax.c_str(), name.c_str(), "7", "X", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  std::string log = vxtest::ReadFile(directory + "/SHARED.LOG");
  EXPECT_EQ(log.size(), static_cast<size_t>(kSessions * kLines * 246));
  std::map<int, int> next_line;  // each session's lines arrive in its own order
  size_t start = 0;
  int whole = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = log.substr(start, end - start);
    int session = -1;
    int number = -1;
    ASSERT_EQ(sscanf(line.c_str(), "session %d line %d ", &session, &number), 2) << "a torn line: " << line;
    ASSERT_EQ(line, SessionLine(session, number)) << "a torn line";
    ASSERT_EQ(number, next_line[session]) << "session " << session;
    ++next_line[session];
    ++whole;
  }
  EXPECT_EQ(start, log.size()) << "bytes after the last line end";
  EXPECT_EQ(whole, kSessions * kLines);
}

}  // namespace
