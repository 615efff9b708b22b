// Normal exit and the signals that end a program.
#include "process/lifecycle.h"

#include "devices/guest.h"
#include "devices/printer.h"
#include "devices/speaker.h"
#include "devices/text_file.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/pages.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "terminal/recorder.h"
#include "terminal/tty.h"

namespace process {
namespace {

// How long a started program may take to end after it was told to; a shell
// ignores SIGTERM, so after that it is killed.
constexpr int kChildGraceMs = 1000;

os::SignalFlag g_exiting = 0;
volatile os::Pid g_child = 0;

constexpr int kMaxOpenFiles = 16;
devices::TextFileHandle* g_open_files[kMaxOpenFiles];

// Only async-signal-safe calls from here on: a watched run is ended, every
// level of it, before it starts again.
void EndChild(int signal_number) {
  os::Pid child = g_child;
  if (child <= 0) return;
  g_child = 0;
  os::EndChild(child, signal_number, kChildGraceMs);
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
  os::DieBy(signal_number);
}

}  // namespace

void Setup() { os::CatchFatalSignals(OnFatalSignal); }

void BeginExit() {
  g_exiting = 1;
  os::IgnoreInterrupts();
}

bool Exiting() { return g_exiting != 0; }

void ChildStarted(os::Pid child) { g_child = child; }
void ChildEnded() { g_child = 0; }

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
