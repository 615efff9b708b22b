// Pseudo-terminals with posix_openpt: the program gets the slave side as its
// controlling terminal, the test reads and writes the master side.
#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/program_run.h"

namespace vxtest {
namespace {

long NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, int columns, int rows) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  std::string slave_name = ptsname(master_);
  struct winsize size = {static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
  std::vector<std::string> words = arguments;
  words[0] = ProgramPath(words[0]);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    unsetenv("VELTRAX_CONSOLE_FD");
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::ReadAvailable(int timeout_ms) {
  struct pollfd ready = {master_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  ssize_t count = read(master_, buffer, sizeof buffer);
  if (count > 0) {
    output_.append(buffer, static_cast<size_t>(count));
  } else if (timeout_ms > 0) {
    usleep(10000);  // the terminal's other side is closed: nothing more will come
  }
}

bool PtyProgram::WaitForOutput(const std::string& text, int timeout_ms) {
  long deadline = NowMs() + timeout_ms;
  while (output_.find(text) == std::string::npos) {
    long left = deadline - NowMs();
    if (left <= 0) return false;
    ReadAvailable(static_cast<int>(left));
  }
  return true;
}

void PtyProgram::ReadFor(int milliseconds) {
  long deadline = NowMs() + milliseconds;
  for (long left = milliseconds; left > 0; left = deadline - NowMs()) ReadAvailable(static_cast<int>(left));
}

void PtyProgram::Send(const std::string& bytes) {
  ssize_t ignored = write(master_, bytes.data(), bytes.size());
  (void)ignored;
}

bool PtyProgram::Running() {
  if (ended_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

int PtyProgram::WaitForExit(int timeout_ms) {
  long deadline = NowMs() + timeout_ms;
  while (Running()) {
    if (NowMs() >= deadline) return -1000;
    ReadAvailable(20);
  }
  ReadAvailable(0);
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

}  // namespace vxtest
