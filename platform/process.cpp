// Normal exit and the signals that end a program.
#include "platform/process.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/fuzzing.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

namespace process {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGABRT, SIGILL, SIGTRAP, SIGSYS};
// How long a started program may take to end after it was told to; a shell
// ignores SIGTERM, so after that it is killed.
constexpr int kChildGraceMs = 1000;

volatile sig_atomic_t g_exiting = 0;
volatile pid_t g_child = 0;

// A stack overflow leaves no room on the stack for the handler.
alignas(16) char g_signal_stack[64 * 1024];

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
  for (int waited = 0; waited < kChildGraceMs; waited += 10) {
    if (waitpid(child, nullptr, WNOHANG) != 0) return;  // ended, or not ours any more
    SleepMs(10);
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
  console::SharedState& state = console::State();
  terminal::EmergencyRestore(state.cursor_column, state.cursor_row);
  state.scroll_region_set = 0;
  state.terminal_sgr = console::kDefaultSgr;
  state.terminal_column = 0;
  console::WriteScreenDump();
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
#ifndef VELTRAX_FUZZING
  signal(SIGINT, SIG_IGN);
#endif
}

bool Exiting() { return g_exiting != 0; }

void ChildStarted(pid_t child) { g_child = child; }
void ChildEnded() { g_child = 0; }

void FatalSignals(sigset_t* set) {
  sigemptyset(set);
  for (int signal_number : kFatalSignals) sigaddset(set, signal_number);
}

void Exit(int code) {
  BeginExit();
  platform::FlushOpenFiles();
  platform::FinishPrinter(code);
  speaker::Shutdown();
  console::Shutdown();
#ifdef VELTRAX_FUZZING
  fuzzing::LeaveRun(code);
#endif
  _exit(code);
}

#ifdef VELTRAX_FUZZING
void ResetForFuzzing() {
  g_exiting = 0;
  g_child = 0;
}
#endif

}  // namespace process
