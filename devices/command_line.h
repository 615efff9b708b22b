// The words of the command line, and the answers to --help and --version.
#pragma once

#include "text/bounded_string.h"

namespace command_line {

// Takes the command line; words are separated by runs of bytes of 32 or less,
// within an argument as well as between arguments.
void SetCommandLine(int argc, char** argv);

// Writes `version` or `help` to standard output when the only argument is
// --version or --help, as every Linux program answers them; true when it did.
bool AnswerInformationOption(int argc, char** argv, const char* version, const char* help);

int ArgumentCount();
// Word `index`, counted from 1; a missing one is empty.
BoundedString<255> Argument(int index);

}  // namespace command_line
