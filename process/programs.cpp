// posix_spawn without a shell; the terminal is handed over and taken back.
#include "process/programs.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "devices/dos_names.h"
#include "devices/guest.h"
#include "devices/speaker.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/console.h"
#include "process/lifecycle.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "terminal/tty.h"
#include "text/bounded_string.h"
#include "text/words.h"

extern char** environ;

namespace process {
namespace {

constexpr size_t kPathLimit = 79;

void Spawn(const char* executable, const char* argument_zero, std::string_view tail,
           ProgramKind kind) {
  StartedWords words;
  SplitStartedWords(argument_zero, tail, &words);
  if (!chain::MayStartAnother()) return;  // as deep as a chain may go: a start that fails

  chain::ShareState();
  console::Render();
  // The next level reads the keys typed ahead that this one has taken in.
  if (kind == ProgramKind::kInterpreter) console::GiveTypedAhead();
  // Another level of the chain takes raw input over as it is: in cooked mode,
  // keys typed meanwhile would be echoed by the terminal itself.
  bool keep_raw = kind == ProgramKind::kInterpreter && terminal::InRawMode();
  if (!keep_raw) terminal::RestoreMode();
  chain::State().chain.handover_parent = keep_raw ? static_cast<int32_t>(getpid()) : 0;
  speaker::ReleaseDevice();

  posix_spawnattr_t attributes;
  StartAttributes(&attributes);

  terminal::IgnoreBreak(true);
  pid_t child = 0;
  sigset_t fatal;
  sigset_t previous;
  process::FatalSignals(&fatal);
  sigprocmask(SIG_BLOCK, &fatal, &previous);
  int started = os::Spawn(&child, executable, &attributes, words.argv, environ);
  if (started == 0) process::ChildStarted(child);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  if (started == 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    process::ChildEnded();
  }
  // Whatever the program did to the shared memory, it is sound again.
  chain::MakeStateSound(chain::State());
  if (chain::State().chain.quitting) process::EndChain(chain::State().chain.quitting);
  console::TakeTypedAhead();
  chain::State().chain.handover_parent = 0;
  terminal::IgnoreBreak(false);
  terminal::EnterRawMode();

  if (started == 0 && kind == ProgramKind::kInterpreter && WIFSIGNALED(status)) {
    // Killed in the middle of a frame, perhaps: nothing the terminal shows is sure.
    display::RequestRepaint();
  }

  if (started == 0 && kind == ProgramKind::kForeign && terminal::OutputIsTerminal()) {
    // The program's text stays on the terminal until the script writes there.
    screen::ForgetWritten(chain::State().screen);
    display::ForgetTerminal();
    int column = 0;
    int row = 0;
    if (terminal::QueryCursor(&column, &row, &keyboard::Decoder()) && column <= screen::kColumns &&
        row <= screen::kRows) {
      console::MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      display::SetTerminalCursor(column, row);
    }
  }
}

}  // namespace

void StartAttributes(posix_spawnattr_t* attributes) {
  posix_spawnattr_init(attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) {
    sigaddset(&defaults, signal_number);
  }
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(attributes, &defaults);
  posix_spawnattr_setsigmask(attributes, &no_mask);
  posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

void RunProgram(std::string_view path, std::string_view tail, ProgramKind kind) {
  BoundedString<kPathLimit> written(path.substr(0, kPathLimit));
  dos_names::ResolvedName resolved = dos_names::Resolve(written.View());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return;
  char argument_zero[kPathLimit + 1];
  std::memcpy(argument_zero, written.Data(), written.Size());
  argument_zero[written.Size()] = '\0';
  const char* start = guest::ProgramToStart(resolved.path);
  if (start == nullptr) return;
  Spawn(start, argument_zero, tail, kind);
}

void RunShell() {
  const char* shell = getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
  const char* start = guest::ProgramToStart(shell);
  if (start == nullptr) return;
  Spawn(start, shell, "", ProgramKind::kForeign);
}

void RunInterpreter(std::string_view tail) {
  Spawn("/proc/self/exe", program_invocation_name, tail, ProgramKind::kInterpreter);
}

}  // namespace process
