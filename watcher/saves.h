// The saves the watch answers: a file of the script's folder complete
// (written and closed, or renamed into place), not an editor's litter and not
// a file the run wrote itself.
#pragma once

#include <string_view>

#include "terminal/replay.h"
#include "text/bounded_string.h"

namespace watcher {

using FileName = BoundedString<255>;

// Saved files whose findings a title counts.
inline constexpr int kSavedCapacity = 16;

// Watches `folder`; false with errno set when it cannot be watched. The files
// that the run's settings (the screen dump, the recording, ...) name in it are
// the run's.
bool WatchFolder(const char* folder);

// Readable when something may have been saved.
int SavesDescriptor();

// Reads every event waiting; true when a file of the folder was saved, its
// name noted. The files `log` says the run wrote are the run's too.
bool TakeSaves(const replay::Log& log);

// The names noted since the last call, into `names` (kSavedCapacity); returns
// their count and forgets them.
int TakeSavedNames(FileName* names);

}  // namespace watcher
