// Guest mode: the limits of a show that people other than its author sit in
// front of, such as a login whose forced command runs it. Every check of the
// mode is made here; the few places that open, start, print or wait ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace guest {

// The exit code of every level of a chain ended because no key came in time.
inline constexpr int kIdleExitCode = 124;

// Reads VELTRAX_GUEST and the other guest settings and opens the
// presentation's folder (the working directory). Called once at start-up,
// before any file is opened; `report` says on standard error, when that is
// not the terminal, which setting was refused. A program that never calls it
// is no guest's.
void Setup(bool report);

bool Active();

// Opens a user's file by its resolved name, as os::OpenFile does; for a guest
// only beneath the presentation's folder. A refused name fails with EACCES,
// the reason on standard error, when that is not the terminal, after the
// name as the script wrote it.
int OpenFile(const char* path, unsigned flags, std::string_view written);

// The file to start for the program file `path`, or null when it may not be
// started: for a guest only when its real path is one of
// VELTRAX_GUEST_PROGRAMS, and then that real path (good until the next call),
// so that what starts is what was checked; otherwise `path` itself.
const char* ProgramToStart(const char* path);

// Whether an interpreter may be started on the script file `name`, as the
// started interpreter will open it: for a guest only a name beneath the
// presentation's folder, whether the file is there or not.
bool MayStartScript(std::string_view name);

// Where a guest's printed lines go (VELTRAX_GUEST_PRINTER, read as
// VELTRAX_PRINTER is); null when nowhere.
const char* PrinterDestination();

// How long a guest may keep a key waiting, in milliseconds; 0 for no limit.
int64_t IdleLimitMs();

// False for a guest: many sessions share one output file, and a cut at a
// Ctrl-Z would remove what the others appended after it.
bool MayCutAtCtrlZ();

}  // namespace guest
