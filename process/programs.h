// Starting other programs and waiting for them, over the shared console.
#pragma once

#include <string_view>

namespace process {

enum class ProgramKind {
  kInterpreter,  // this program again: it draws through the shared screen
  kForeign,      // anything else: it may draw on the terminal itself
};

// Runs the file `path` (a DOS name; cut to 79 characters, no search, no default
// extension) with the command `tail` (cut to 126 characters, split into words
// at bytes of 32 or less) and waits for it. A program that cannot be started
// is passed over silently.
void RunProgram(std::string_view path, std::string_view tail,
                ProgramKind kind = ProgramKind::kForeign);

// Runs this interpreter's own executable again, under the name it was started
// with. The language's launchers wrote the interpreter's file name in three
// mixtures of case (~DO "Veltrax.exe", ~CALL "VELTRAX.Exe", the conditional
// calls "Veltrax.Exe"); file names ignore case, so all three are this program.
void RunInterpreter(std::string_view tail);

// Runs the user's command shell ($SHELL, else /bin/sh), interactive and
// without arguments, and waits for it.
void RunShell();

// The file of `program`, one of the programs installed with this one, into
// `out` (os::kPathCapacity bytes): beside this one's real file (a build tree,
// bin/), or where an installation keeps it beside that (libexec/veltrax/ for
// a helper, bin/ seen from there). False when there is none.
bool FindProgramBeside(const char* program, char* out);

}  // namespace process
