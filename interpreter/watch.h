// veltrax --watch SCRIPT [COLOUR]: the script runs again after every save of
// a file of its folder, brought back to the page the author was reading.
#pragma once

namespace interpreter {

// True when the command line starts with --watch.
bool WatchAsked(int argc, char** argv);

// Runs the script under a watch of its folder; ends as its run ends.
[[noreturn]] void WatchScript(int argc, char** argv);

}  // namespace interpreter
