// Normal exit and the signals that end a program.
#include "process/lifecycle.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "devices/guest.h"
#include "devices/printer.h"
#include "devices/speaker.h"
#include "devices/text_file.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/pages.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "terminal/recorder.h"
#include "terminal/tty.h"

namespace process {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGABRT, SIGILL, SIGTRAP, SIGSYS};
// How long a started program may take to end after it was told to; a shell
// ignores SIGTERM, so after that it is killed.
constexpr int kChildGraceMs = 1000;

volatile sig_atomic_t g_exiting = 0;
volatile pid_t g_child = 0;

constexpr int kMaxOpenFiles = 16;
devices::TextFileHandle* g_open_files[kMaxOpenFiles];

// A stack overflow leaves no room on the stack for the handler.
VELTRAX_COLD_STORAGE alignas(16) char g_signal_stack[64 * 1024];

void SleepMs(long milliseconds) {
  struct timespec pause = {0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// Only async-signal-safe calls from here on.
void EndChild(int signal_number) {
  pid_t child = g_child;
  if (child <= 0) return;
  g_child = 0;
  // The child did not fail; it is asked to end as a program is asked to end.
  bool forwarded = signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT;
  kill(child, forwarded ? signal_number : SIGTERM);
  // Looked at every millisecond: a level of the chain ends in about one, and a
  // watched run is ended, every level of it, before it starts again.
  for (int waited = 0; waited < kChildGraceMs; ++waited) {
    if (waitpid(child, nullptr, WNOHANG) != 0) return;  // ended, or not ours any more
    SleepMs(1);
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The terminal is restored, the screen dumped, and the program dies by the
// same signal, so that its caller sees how it ended.
void OnFatalSignal(int signal_number) {
  EndChild(signal_number);
  speaker::EmergencyStop();
  // The terminal first: should the shared memory fail us, it is sane already.
  terminal::EmergencyRestore();
  const screen::Screen& screen = chain::State().screen;
  terminal::EmergencyPlaceCursor(screen.cursor_column, screen.cursor_row);
  display::AfterEmergencyRestore();
  chain::WriteScreenDump();
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

}  // namespace

void Setup() {
  stack_t alternate;
  std::memset(&alternate, 0, sizeof alternate);
  alternate.ss_sp = g_signal_stack;
  alternate.ss_size = sizeof g_signal_stack;
  sigaltstack(&alternate, nullptr);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_ONSTACK;
  // One restore at a time: a second fatal signal waits for the first to finish.
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
}

void BeginExit() {
  g_exiting = 1;
  os::IgnoreInterrupts();
}

bool Exiting() { return g_exiting != 0; }

void ChildStarted(pid_t child) { g_child = child; }
void ChildEnded() { g_child = 0; }

void FatalSignals(sigset_t* set) {
  sigemptyset(set);
  for (int signal_number : kFatalSignals) sigaddset(set, signal_number);
}

void FileOpened(devices::TextFileHandle* handle) {
  for (devices::TextFileHandle*& slot : g_open_files) {
    if (slot == handle) return;
  }
  for (devices::TextFileHandle*& slot : g_open_files) {
    if (slot == nullptr) {
      slot = handle;
      return;
    }
  }
}

void FileClosed(devices::TextFileHandle* handle) {
  for (devices::TextFileHandle*& slot : g_open_files) {
    if (slot == handle) slot = nullptr;
  }
}

void Exit(int code) {
  BeginExit();
  for (devices::TextFileHandle* handle : g_open_files) {
    if (handle != nullptr) handle->FlushQuietly();
  }
  devices::FinishPrinter(code);
  speaker::Shutdown();
  // Keys typed ahead are for the level that reads next.
  keyboard::Decoder().Give(&chain::State().chain.unread);
  if (recorder::Active()) recorder::Frame(chain::State().screen);
  pages::Finish();
  display::Finish();
  terminal::RestoreModeOnExit();
  chain::WriteScreenDump();
  os::Exit(code);
}

void EndChain(int code) {
  chain::State().chain.quitting = static_cast<uint8_t>(code);
  keyboard::Discard();
  Exit(code);
}

void QuitChain() { EndChain(kQuitExitCode); }

bool EndsTheChain(int code) { return code == kQuitExitCode || code == guest::kIdleExitCode; }

void Reset() {
  g_exiting = 0;
  g_child = 0;
  terminal::g_break_requested = 0;
  terminal::g_resized = 0;
  terminal::g_continued = 0;
  keyboard::Reset();
  for (devices::TextFileHandle*& handle : g_open_files) {
    if (handle != nullptr) handle->CloseQuietly();
    handle = nullptr;
  }
  printer::Reset();
}

}  // namespace process
