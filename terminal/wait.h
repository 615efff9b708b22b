// The one wait of a program: for input, for a deadline, or for Ctrl-C; the
// terminal is brought up to date before it sleeps and again whenever it was
// resized or given back after a stop.
#pragma once

#include <cstdint>

namespace terminal {

enum class WaitEnd { kReady, kDeadline, kBreak, kWatched };

// Sleeps until `fd` can be read (-1: no descriptor), until `deadline_ms` of
// the monotonic clock (-1: no deadline) or, when `break_ends`, until Ctrl-C.
// kReady also when polling fails: the read that follows reports why.
WaitEnd Wait(int fd, int64_t deadline_ms, bool break_ends = true);

// One more descriptor that every wait of this process sleeps on (-1: none):
// when it can be read first, the wait ends with kWatched. Only a program
// that watches files for changes (veltrax --watch) gives one.
void AlsoWatch(int fd);

}  // namespace terminal
