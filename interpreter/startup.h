// The interpreter's main procedure: command line, loading, the run, the end.
#pragma once

namespace interpreter {

// Never returns: every path ends the process.
[[noreturn]] void StartInterpreter(int argc, char** argv);

}  // namespace interpreter
