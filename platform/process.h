// The ways out of a program: every one leaves the terminal sane.
#pragma once

namespace process {

// Installs the handlers that restore the terminal when a signal ends the program.
void Setup();

// From here on the program is on its way out: console failures are not reported again.
void BeginExit();
bool Exiting();

// Flushes open files, ends the print job, silences the speaker, leaves the
// terminal as a shell expects it, writes the screen dump and ends the program.
[[noreturn]] void Exit(int code);

}  // namespace process
