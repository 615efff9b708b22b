// Printer destinations: a path, "|command words", or the print queue through lp.
#include "devices/printer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/guest.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "text/bounded_string.h"
#include "text/words.h"

namespace printer {
namespace {

enum class Destination { kUnopened, kOpen, kNowhere, kFailed, kFinished };

Destination g_destination = Destination::kUnopened;
int g_fd = -1;
os::Pid g_command = -1;
std::string_view g_name = "lp";  // the destination as the user named it
int g_failure_errno = 0;         // why it failed: an errno value,
os::ChildEnd g_failure_end = {false, 0};

bool CommandFailed(const os::ChildEnd& end) { return end.by_signal || end.code != 0; }

// Starts `argv` reading from a new pipe; the pipe's other end becomes g_fd.
// The command gets a process group of its own: Ctrl-C at the terminal ends
// the script, not the job it has printed.
bool StartCommand(char** argv, bool quiet) {
  int ends[2];
  if (!os::MakePipe(ends)) return false;
  os::Start start{
      .path = argv[0], .argv = argv, .search_path = true, .own_group = true, .input = ends[0], .quiet = quiet};
  int started = os::Spawn(start, &g_command);
  os::Close(ends[0]);
  if (started != 0) {
    os::Close(ends[1]);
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
    g_fd = os::OpenFile(setting, os::kWriteOnly | os::kAppend | os::kCreate);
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
  os::ChildEnd end;
  if (!os::ChildHasEnded(g_command, &end)) return false;
  g_command = -1;
  if (!CommandFailed(end)) return false;
  g_failure_end = end;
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
  if (g_fd >= 0 && !os::Close(g_fd) && errno != EINTR) {
    g_failure_errno = errno;
    printed = false;
  }
  g_fd = -1;
  if (g_command > 0) {
    os::ChildEnd end = os::WaitForChild(g_command);
    g_command = -1;
    if (CommandFailed(end)) {
      g_failure_end = end;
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
  auto append = [&](std::string_view text) { AppendCut(reason, 63, &length, text); };
  char number[12];
  if (CommandFailed(g_failure_end) && g_failure_end.by_signal) {
    append("ended by signal ");
    append(std::string_view(number, FormatDecimal(g_failure_end.code, number)));
  } else if (CommandFailed(g_failure_end)) {
    append("ended with status ");
    append(std::string_view(number, FormatDecimal(g_failure_end.code, number)));
  } else {
    append(strerror(g_failure_errno));
  }
  reason[length] = '\0';
  return g_name;
}

}  // namespace printer
