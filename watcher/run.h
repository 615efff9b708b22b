// The watched run: the script run by the interpreter as a child of the
// watcher, the first level of a chain of its own, sharing the log of keys.
#pragma once

#include <string_view>

#include "os/os.h"
#include "terminal/replay.h"

namespace watcher {

struct Run {
  os::Pid pid;
  int ended;  // readable once the run has ended
};

// The interpreter installed with the watcher, and the words every run gets:
// `name` (as veltrax was started) and the words after --watch (at most two,
// and empty ones); the log's descriptor named in the runs' environment,
// which names no console state, so that every run starts a chain. False,
// with a reason, when there is no interpreter.
bool PrepareRuns(const char* name, int argc, char** argv, int log_fd, const char** reason);

// Starts a run on a cleared terminal; ends the watch, saying why of `script`,
// when it cannot.
Run StartRun(std::string_view script);

// Waits for the run's end.
os::ChildEnd Reap(Run& run);

// Ended as a program is asked to end: its levels end first and leave the
// terminal as a shell expects it.
void EndRun(Run& run);

}  // namespace watcher
