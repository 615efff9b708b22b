// Guest mode in the page: there is none. The visitor's page is a folder of
// its own, in the visitor's own browser, with no shell and no program to keep
// out; every file, script and start is the plain one.
#include "devices/guest.h"

#include "os/os.h"

namespace guest {

void Setup(bool) {}

bool Active() { return false; }

int OpenFile(const char* path, unsigned flags, std::string_view) { return os::OpenFile(path, flags); }

const char* ProgramToStart(const char* path) { return path; }

bool MayStartScript(std::string_view) { return true; }

const char* PrinterDestination() { return nullptr; }

int64_t IdleLimitMs() { return 0; }

bool MayCutAtCtrlZ() { return true; }

}  // namespace guest
