// veltrax --watch SCRIPT [COLOUR]: the script runs again after every save of
// a file of its folder; the watcher, a program of its own (watcher/), does it.
#pragma once

#include <cstring>

namespace interpreter {

// True when the command line starts with --watch.
inline bool WatchAsked(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--watch") == 0; }

// Hands the whole command line over to the watcher, which ends as the run it
// watches ends. A web page (watch_browser.cpp) runs its show itself and
// watches no folder.
[[noreturn]] void WatchScript(int argc, char** argv);

}  // namespace interpreter
