// veltrax --watch SCRIPT [COLOUR]: the script runs again after every save of
// a file of its folder, brought back to the page the author was reading.
#pragma once

#include <cstring>

namespace interpreter {

// True when the command line starts with --watch.
inline bool WatchAsked(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--watch") == 0; }

// Runs the script under a watch of its folder; ends as its run ends. A web
// page (watch_browser.cpp) runs its show itself and watches no folder.
[[noreturn]] void WatchScript(int argc, char** argv);

}  // namespace interpreter
