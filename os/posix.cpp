// The operating-system calls of the programs on Linux that a fuzzing run
// makes otherwise (fuzzing.cpp): the clock and the polls, opening the user's
// files, the terminal's modes, signals, programs started and the exit.
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <type_traits>

#include "os/cold_storage.h"
#include "os/linux_common.h"
#include "os/os.h"

extern char** environ;

namespace os {

static_assert(sizeof(struct termios) <= kTerminalModeSize && alignof(struct termios) <= alignof(TerminalMode),
              "a terminal's mode fits the bytes the chain keeps for it");
static_assert(std::is_same_v<pid_t, Pid>, "a process number is a pid_t");
static_assert(std::is_same_v<sig_atomic_t, int>, "a signal flag is a sig_atomic_t");
static_assert(kQuitSignal == SIGQUIT, "the quit signal is SIGQUIT");

namespace {

// The signals that end a program through the fatal handler.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGTRAP, SIGSYS};
// Those a started program gets back at their defaults: every one this program
// handles or ignores.
constexpr int kDefaultInChildren[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP};

SignalFlag* g_interrupted = nullptr;
SignalFlag* g_resized = nullptr;
SignalFlag* g_continued = nullptr;

// The mask a poll waits with while the terminal's signals are held.
sigset_t g_waiting;
bool g_held = false;

// A stack overflow leaves no room on the stack for the fatal handler.
VELTRAX_COLD_STORAGE alignas(16) char g_signal_stack[64 * 1024];

void OnInterrupt(int) {
  if (g_interrupted != nullptr) *g_interrupted = 1;
}
void OnResize(int) {
  if (g_resized != nullptr) *g_resized = 1;
}
void OnContinue(int) {
  if (g_continued != nullptr) *g_continued = 1;
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait must notice Ctrl-C at once
  sigaction(signal_number, &action, nullptr);
}

sigset_t TerminalSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

sigset_t FatalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kFatalSignals) sigaddset(&set, signal_number);
  return set;
}

ChildEnd EndOf(int status) {
  if (WIFSIGNALED(status)) return ChildEnd{true, WTERMSIG(status)};
  return ChildEnd{false, WIFEXITED(status) ? WEXITSTATUS(status) : 0};
}

void SleepMs(long milliseconds) {
  struct timespec pause = {0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// Standard input, output and error swapped in place for a start and back
// after it, so that no spawn file actions (which allocate) are needed.
class Redirection {
 public:
  Redirection(int input, bool quiet) {
    if (input >= 0) {
      saved_input_ = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
      dup2(input, STDIN_FILENO);
      input_swapped_ = true;
    }
    if (quiet) {
      saved_output_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
      saved_error_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
      null_fd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null_fd_ >= 0) {
        dup2(null_fd_, STDOUT_FILENO);
        dup2(null_fd_, STDERR_FILENO);
      }
    }
  }
  ~Redirection() {
    if (input_swapped_ && saved_input_ >= 0) {
      dup2(saved_input_, STDIN_FILENO);
      close(saved_input_);
    } else if (input_swapped_) {
      close(STDIN_FILENO);
    }
    Restore(saved_output_, STDOUT_FILENO);
    Restore(saved_error_, STDERR_FILENO);
    if (null_fd_ >= 0) close(null_fd_);
  }

 private:
  static void Restore(int saved, int fd) {
    if (saved < 0) return;
    dup2(saved, fd);
    close(saved);
  }
  bool input_swapped_ = false;
  int saved_input_ = -1;
  int saved_output_ = -1;
  int saved_error_ = -1;
  int null_fd_ = -1;
};

}  // namespace

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int Poll(PollEntry* entries, int count, int64_t timeout_ms) {
  struct pollfd descriptors[4];
  if (count > 4) count = 4;
  for (int i = 0; i < count; ++i) descriptors[i] = {entries[i].fd, POLLIN, 0};
  struct timespec timeout = {static_cast<time_t>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000000};
  int ready = ppoll(descriptors, static_cast<nfds_t>(count), timeout_ms < 0 ? nullptr : &timeout,
                    g_held ? &g_waiting : nullptr);
  for (int i = 0; i < count; ++i) entries[i].ready = ready > 0 && descriptors[i].revents != 0;
  return ready;
}

int OpenFile(const char* path, unsigned flags) { return open(path, LinuxOpenFlags(flags), 0666); }

int OpenSystemFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

int OpenFileBeneath(const char* path, unsigned flags) {
  int fd = OpenAt2(AT_FDCWD, path, LinuxOpenFlags(flags), RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
  if (fd >= 0 || errno != ENOSYS) return fd;
  // A kernel without openat2: the last component at least is never followed.
  if (path[0] == '/') {
    errno = EXDEV;
    return -1;
  }
  return open(path, LinuxOpenFlags(flags) | O_NOFOLLOW, 0666);
}

int OpenFileInside(int folder_fd, const char* path, unsigned flags) {
  return OpenAt2(folder_fd, path, LinuxOpenFlags(flags), RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
}

int MakeUniqueFile(char* pattern) {
  int fd = mkostemp(pattern, O_CLOEXEC);
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) {
    int why = errno;
    close(fd);
    unlink(pattern);
    errno = why;
    return -1;
  }
  return fd;
}

bool RenameFile(const char* from, const char* to) { return rename(from, to) == 0; }

bool RemoveFile(const char* path) { return unlink(path) == 0; }

int WatchFolder(const char* path) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return -1;
  if (inotify_add_watch(fd, path, IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
    int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

void TakeSaves(int watch_fd, SaveVisitor visit, void* context) {
  alignas(struct inotify_event) char buffer[16 * 1024];
  while (true) {
    ssize_t count = read(watch_fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) visit(context, {});
      if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) == 0 || (event->mask & IN_ISDIR) != 0 || event->len == 0) {
        continue;
      }
      visit(context, event->name);
    }
  }
}

bool SaveTerminalMode(int fd, TerminalMode* mode) {
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return false;
  std::memset(mode->bytes, 0, sizeof mode->bytes);
  std::memcpy(mode->bytes, &saved, sizeof saved);
  return true;
}

bool SetTerminalMode(int fd, const TerminalMode& mode) {
  struct termios wanted;
  std::memcpy(&wanted, mode.bytes, sizeof wanted);
  return tcsetattr(fd, TCSANOW, &wanted) == 0;
}

bool SetRawInput(int fd, const TerminalMode& saved) {
  struct termios raw;
  std::memcpy(&raw, saved.bytes, sizeof raw);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C is Ctrl-Break
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VINTR] = 0x03;
  // Ctrl-Z and Ctrl-\ are keys of the PC keyboard, not job control.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  return tcsetattr(fd, TCSANOW, &raw) == 0;
}

bool TerminalSize(int fd, int* rows, int* columns) {
  struct winsize size;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  *rows = size.ws_row;
  *columns = size.ws_col;
  return true;
}

void DropTypedInput(int fd) { tcflush(fd, TCIFLUSH); }

void CatchTerminalSignals(SignalFlag* interrupted, SignalFlag* resized, SignalFlag* continued) {
  g_interrupted = interrupted;
  g_resized = resized;
  g_continued = continued;
  Install(SIGINT, OnInterrupt);
  Install(SIGWINCH, OnResize);
  Install(SIGCONT, OnContinue);
  Install(SIGPIPE, SIG_IGN);
}

void IgnoreInterrupts() { Install(SIGINT, SIG_IGN); }

void CatchInterrupts() { Install(SIGINT, OnInterrupt); }

void HoldTerminalSignals() {
  sigset_t held = TerminalSignals();
  sigprocmask(SIG_BLOCK, &held, &g_waiting);
  sigdelset(&g_waiting, SIGINT);
  sigdelset(&g_waiting, SIGWINCH);
  sigdelset(&g_waiting, SIGCONT);
  g_held = true;
}

void ReleaseTerminalSignals() {
  g_held = false;
  sigset_t held = TerminalSignals();
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void CatchFatalSignals(FatalHandler handler) {
  stack_t alternate;
  std::memset(&alternate, 0, sizeof alternate);
  alternate.ss_sp = g_signal_stack;
  alternate.ss_size = sizeof g_signal_stack;
  sigaltstack(&alternate, nullptr);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  // One restore at a time: a second fatal signal waits for the first to finish.
  action.sa_mask = FatalSet();
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
}

void BlockFatalSignals() {
  sigset_t fatal = FatalSet();
  sigprocmask(SIG_BLOCK, &fatal, nullptr);
}

void UnblockFatalSignals() {
  sigset_t fatal = FatalSet();
  sigprocmask(SIG_UNBLOCK, &fatal, nullptr);
}

void DieBy(int signal_number) {
  Install(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

int Spawn(const Start& start, Pid* child) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : kDefaultInChildren) sigaddset(&defaults, signal_number);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_mask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (start.own_group) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);
  char* const* environment = start.environment != nullptr ? start.environment : environ;
  int started;
  {
    Redirection redirection(start.input, start.quiet);
    started = start.search_path ? posix_spawnp(child, start.path, nullptr, &attributes, start.argv, environment)
                                : posix_spawn(child, start.path, nullptr, &attributes, start.argv, environment);
  }
  posix_spawnattr_destroy(&attributes);
  return started;
}

ChildEnd WaitForChild(Pid child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return EndOf(status);
}

bool ChildHasEnded(Pid child, ChildEnd* end) {
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) return false;
  *end = EndOf(status);
  return true;
}

int ChildEndNotice(Pid child) { return static_cast<int>(syscall(SYS_pidfd_open, child, 0)); }

void AskToEnd(Pid child) { kill(child, SIGTERM); }

void EndChild(Pid child, int signal_number, int grace_ms) {
  // The child did not fail; it is asked to end as a program is asked to end.
  bool forwarded = signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT;
  kill(child, forwarded ? signal_number : SIGTERM);
  // Looked at every millisecond: a level of a chain ends in about one.
  for (int waited = 0; waited < grace_ms; ++waited) {
    if (waitpid(child, nullptr, WNOHANG) != 0) return;  // ended, or not ours any more
    SleepMs(1);
  }
  kill(child, SIGKILL);
  WaitForChild(child);
}

void ExecuteInstead(const char* path, char* const argv[]) { execv(path, argv); }

// A fork and exec, not posix_spawn, whose list of descriptors to hand on would
// be taken from the heap. The child only executes the helper, so no fork
// handler need run (_Fork): it calls only what a signal handler may.
Pid StartHelper(const char* path, char* const* argv, const int* descriptors, int count) {
  constexpr int kMostDescriptors = 8;
  if (count > kMostDescriptors) {
    errno = EINVAL;
    return -1;
  }
  // Copies above 3 + count first, so that no descriptor is overwritten by
  // another's before it has reached its place.
  int above[kMostDescriptors];
  int made = 0;
  for (; made < count; ++made) {
    above[made] = fcntl(descriptors[made], F_DUPFD_CLOEXEC, 3 + count);
    if (above[made] < 0) break;
  }
  int null_fd = made == count ? open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
  // No handler of this program may run in the child before exec.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  pid_t child = null_fd >= 0 ? _Fork() : -1;
  if (child == 0) {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) Install(signal_number, SIG_DFL);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_SETMASK, &interrupt, nullptr);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
    for (int i = 0; i < count; ++i) dup2(above[i], 3 + i);
    execve(path, argv, environ);
    _exit(127);
  }
  int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (null_fd >= 0) close(null_fd);
  for (int i = 0; i < made; ++i) close(above[i]);
  if (child < 0) errno = made == count ? error : EMFILE;
  return child;
}

void Exit(int code) { _exit(code); }

}  // namespace os
