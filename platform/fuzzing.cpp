// The hooks of the fuzzing build; compiled into the fuzzing libraries only.
#include "platform/fuzzing.h"

#include <unistd.h>

#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

namespace fuzzing {
namespace {

// Holds the exit handler and sandbox descriptor that the rest of the fuzzing build asks for, and
// puts the platform modules back to their starting state between runs.
ExitHandler g_exit_handler = nullptr;
int g_sandbox = -1;

}  // namespace

void SetExitHandler(ExitHandler handler) { g_exit_handler = handler; }

void LeaveRun(int code) {
  // The handler must not return, so _exit is reached only when none is set.
  if (g_exit_handler != nullptr) g_exit_handler(code);
  _exit(code);
}

void SetSandbox(int directory_fd) { g_sandbox = directory_fd; }
int Sandbox() { return g_sandbox; }

void ResetPlatform() {
  process::ResetForFuzzing();
  terminal::g_break_requested = 0;
  terminal::g_resized = 0;
  keyboard::ResetForFuzzing();
  platform::CloseOpenFilesForFuzzing();
  printer::ResetForFuzzing();
}

}  // namespace fuzzing
