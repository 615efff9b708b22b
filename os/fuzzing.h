// What a fuzz target sets up in the fuzzing implementation of the operating
// system: it runs many inputs in one process, so the way out returns to it,
// no process is started, waits take no time on a clock of their own, and
// files are reached only beneath a sandbox directory.
#pragma once

namespace fuzzing {

// Called by os::Exit in place of ending the program; it must not return.
using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);

// Every file is opened beneath this directory; -1 refuses every one.
void SetSandbox(int directory_fd);

}  // namespace fuzzing
