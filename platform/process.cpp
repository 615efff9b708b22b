// Normal exit and the signals that end a program.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

namespace process {
namespace {

volatile sig_atomic_t g_exiting = 0;

// Only async-signal-safe calls: the terminal is restored, the screen dumped,
// and the program dies by the same signal.
void OnFatalSignal(int signal_number) {
  speaker::EmergencyStop();
  console::SharedState& state = console::State();
  terminal::EmergencyRestore(state.cursor_column, state.cursor_row);
  state.scroll_region_set = 0;
  state.terminal_sgr = console::kDefaultSgr;
  state.terminal_column = 0;
  console::WriteScreenDump();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void Setup() {
  static const int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                      SIGFPE,  SIGABRT, SIGILL, SIGTRAP, SIGSYS};
  for (int signal_number : kFatalSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

void BeginExit() {
  g_exiting = 1;
  signal(SIGINT, SIG_IGN);
}

bool Exiting() { return g_exiting != 0; }

void Exit(int code) {
  BeginExit();
  platform::FlushOpenFiles();
  platform::FinishPrinter(code);
  speaker::Shutdown();
  console::Shutdown();
  _exit(code);
}

}  // namespace process
