// The fuzzing build (VELTRAX_FUZZING): a fuzzer runs many inputs in one
// process, so the ways out return to it, no program is started, no wait
// sleeps, and files are reached only beneath a sandbox directory.
#pragma once

#ifdef VELTRAX_FUZZING

namespace fuzzing {

// Called by process::Exit in place of ending the program; it must not return.
using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);
[[noreturn]] void LeaveRun(int code);

// Every disk file is opened beneath this directory; -1 refuses every one.
void SetSandbox(int directory_fd);
int Sandbox();

// Back to the state of a program that has just started: not exiting, no
// Ctrl-C, no keys read, no file open, the printer not yet reached.
void ResetPlatform();

}  // namespace fuzzing

#endif
