// The interpreter's main procedure: command line, loading, the run, the end.
#pragma once

#include <string_view>

#include "text/bounded_string.h"

namespace interpreter {

// The script file a first command-line word names: ".VXC" is added when it
// holds no ".", and the name keeps at most 64 characters.
BoundedString<64> ScriptFileName(std::string_view word);

// Never returns: every path ends the process.
[[noreturn]] void StartInterpreter(int argc, char** argv);

}  // namespace interpreter
