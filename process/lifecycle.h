// The ways out of a program: every one leaves the terminal sane.
#pragma once

#include "os/os.h"

namespace devices {
class TextFileHandle;
}

namespace process {

// The exit code of every level after the quit key (Ctrl-\), as after SIGQUIT.
inline constexpr int kQuitExitCode = 128 + os::kQuitSignal;

// The quit key: this level ends, and every level that waits for it ends as
// soon as it returns. Terminal restored, files flushed.
[[noreturn]] void QuitChain();

// Installs the handlers that restore the terminal when a signal ends the
// program. Called before the terminal's mode is first changed.
void Setup();

// From here on the program is on its way out: console failures are not reported again.
void BeginExit();
bool Exiting();

// Flushes open files, ends the print job, silences the speaker, leaves the
// terminal as a shell expects it, writes the screen dump and ends the program.
[[noreturn]] void Exit(int code);

// Exit, and every level of the chain that waits for this one ends with `code`
// too: the quit key's code or a guest's idle limit's, the only ones a chain ends with.
[[noreturn]] void EndChain(int code);
bool EndsTheChain(int code);

// The program this one waits for: a signal that ends this one ends it first,
// so that no level of a chain is left behind on the terminal.
void ChildStarted(os::Pid child);
void ChildEnded();

// The open files, flushed on every way out.
void FileOpened(devices::TextFileHandle* handle);
void FileClosed(devices::TextFileHandle* handle);

// Back to a program that has just started: not exiting, no file open, no Ctrl-C,
// no key waiting, the printer not reached (for a process that runs the
// interpreter more than once).
void Reset();

}  // namespace process
