// Printer destinations: a path, "|command words", or the print queue through lp.
#include "devices/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/guest.h"
#include "text/bounded_string.h"
#include "os/descriptor_io.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "text/words.h"

extern char** environ;

namespace printer {
namespace {

enum class Destination { kUnopened, kOpen, kNowhere, kFailed, kFinished };

Destination g_destination = Destination::kUnopened;
int g_fd = -1;
pid_t g_command = -1;
std::string_view g_name = "lp";  // the destination as the user named it
int g_failure_errno = 0;         // why it failed: an errno value,
int g_failure_status = 0;        // or the wait status of a print command that failed

bool CommandFailed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

// Starts `argv` reading from a new pipe; the pipe's other end becomes g_fd.
// Standard input is swapped in place for the start, so that no spawn file
// actions (which allocate) are needed. The command gets a process group of its
// own: Ctrl-C at the terminal ends the script, not the job it has printed.
bool StartCommand(char** argv, bool quiet) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  int saved_input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
  int saved_output = quiet ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10) : -1;
  int saved_error = quiet ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10) : -1;
  int null_fd = quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  dup2(ends[0], STDIN_FILENO);
  if (quiet && null_fd >= 0) {
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_mask);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  int started = os::Spawn(&g_command, argv[0], &attributes, argv, environ, true);
  posix_spawnattr_destroy(&attributes);
  if (saved_input >= 0) {
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
  } else {
    close(STDIN_FILENO);
  }
  if (saved_output >= 0) {
    dup2(saved_output, STDOUT_FILENO);
    close(saved_output);
  }
  if (saved_error >= 0) {
    dup2(saved_error, STDERR_FILENO);
    close(saved_error);
  }
  if (null_fd >= 0) close(null_fd);
  close(ends[0]);
  if (started != 0) {
    close(ends[1]);
    g_command = -1;
    errno = started;
    return false;
  }
  g_fd = ends[1];
  return true;
}

bool Open() {
  const char* setting = guest::Active() ? guest::PrinterDestination() : getenv("VELTRAX_PRINTER");
  if (setting != nullptr && setting[0] == '|') {
    std::string_view command(setting + 1);
    g_name = command;
    VELTRAX_COLD_STORAGE static char storage[512];
    VELTRAX_COLD_STORAGE static char* argv[64];
    if (command.size() * 2 + 2 > sizeof storage) command = command.substr(0, sizeof storage / 2 - 1);
    int count = SplitWords(command, storage, argv, 63);
    if (count == 0) {
      errno = ENOENT;
      return false;
    }
    argv[count] = nullptr;
    return StartCommand(argv, false);
  }
  if (setting != nullptr && setting[0] != '\0') {
    g_name = setting;
    g_fd = open(setting, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return g_fd >= 0;
  }
  static char lp[] = "lp";
  static char silent[] = "-s";
  static char* argv[] = {lp, silent, nullptr};
  return StartCommand(argv, true);
}

// Reaps a print command that has ended on its own; true when it failed.
bool CommandEndedInFailure() {
  if (g_command <= 0) return false;
  int status = 0;
  if (waitpid(g_command, &status, WNOHANG) != g_command) return false;
  g_command = -1;
  if (!CommandFailed(status)) return false;
  g_failure_status = status;
  return true;
}

}  // namespace

bool Write(const char* bytes, size_t length) {
  if (g_destination == Destination::kUnopened && guest::Active() && guest::PrinterDestination() == nullptr) {
    // A guest's lines reach no printer that the host has not named.
    g_destination = Destination::kNowhere;
  }
  if (g_destination == Destination::kNowhere) return true;
  if (g_destination == Destination::kUnopened) {
    if (Open()) {
      g_destination = Destination::kOpen;
    } else {
      g_failure_errno = errno;
      g_destination = Destination::kFailed;
    }
  }
  if (g_destination != Destination::kOpen) return false;
  if (!os::WriteAll(g_fd, bytes, length)) {
    g_failure_errno = errno;
    CommandEndedInFailure();  // a command that stopped reading says why
    g_destination = Destination::kFailed;
    return false;
  }
  // A command that has ended in failure has not printed what it was given.
  if (CommandEndedInFailure()) {
    g_destination = Destination::kFailed;
    return false;
  }
  return true;
}

bool Finish() {
  bool printed = true;
  if (g_fd >= 0 && close(g_fd) != 0 && errno != EINTR) {
    g_failure_errno = errno;
    printed = false;
  }
  g_fd = -1;
  if (g_command > 0) {
    int status = 0;
    while (waitpid(g_command, &status, 0) < 0 && errno == EINTR) {
    }
    g_command = -1;
    if (CommandFailed(status)) {
      g_failure_status = status;
      printed = false;
    }
  }
  g_destination = Destination::kFinished;
  return printed;
}

void Reset() {
  Finish();
  g_destination = Destination::kUnopened;
}

std::string_view Failure(char* reason) {
  size_t length = 0;
  auto append = [&](std::string_view text) {
    size_t count = text.size() < 63 - length ? text.size() : 63 - length;
    std::memcpy(reason + length, text.data(), count);
    length += count;
  };
  char number[12];
  if (g_failure_status != 0 && WIFSIGNALED(g_failure_status)) {
    append("ended by signal ");
    append(std::string_view(number, FormatDecimal(WTERMSIG(g_failure_status), number)));
  } else if (g_failure_status != 0) {
    append("ended with status ");
    append(std::string_view(number, FormatDecimal(WEXITSTATUS(g_failure_status), number)));
  } else {
    append(strerror(g_failure_errno));
  }
  reason[length] = '\0';
  return g_name;
}

}  // namespace printer
