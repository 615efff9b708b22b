// The operating-system calls of the fuzz targets, where they differ from the
// programs' (the rest is common.cpp's, linux_common.cpp's and
// shared_memory.cpp's, and absent.cpp's where there is nothing): no program
// started, files only beneath the sandbox, a clock of its own, and a way out
// that returns.
#include "os/fuzzing.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "os/linux_common.h"
#include "os/os.h"

namespace fuzzing {
namespace {

ExitHandler g_exit_handler = nullptr;
int g_sandbox = -1;
// Waits end at once and move this clock on by what they would have waited.
int64_t g_clock_ms = 0;

}  // namespace

void SetExitHandler(ExitHandler handler) { g_exit_handler = handler; }
void SetSandbox(int directory_fd) { g_sandbox = directory_fd; }

}  // namespace fuzzing

namespace os {

int64_t NowMs() { return fuzzing::g_clock_ms; }

int Poll(PollEntry* entries, int count, int64_t timeout_ms) {
  struct pollfd descriptors[4];
  if (count > 4) count = 4;
  for (int i = 0; i < count; ++i) descriptors[i] = {entries[i].fd, POLLIN, 0};
  int ready = poll(descriptors, static_cast<nfds_t>(count), 0);
  for (int i = 0; i < count; ++i) entries[i].ready = ready > 0 && descriptors[i].revents != 0;
  if (ready == 0 && timeout_ms > 0) fuzzing::g_clock_ms += timeout_ms;
  return ready;
}

namespace {

// Beneath the sandbox only: no absolute name, no "..", no link leads out.
int OpenInSandbox(const char* path, unsigned flags, uint64_t resolve) {
  int fd = OpenAt2(fuzzing::g_sandbox, path, LinuxOpenFlags(flags) | O_NONBLOCK,
                   RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve);
  if (fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != EISDIR) errno = EACCES;
  return fd;
}

}  // namespace

int OpenFile(const char* path, unsigned flags) { return OpenInSandbox(path, flags, 0); }

int OpenFileBeneath(const char* path, unsigned flags) { return OpenInSandbox(path, flags, RESOLVE_NO_SYMLINKS); }

// A fuzzing run reads none of the machine's files: what it does may not
// depend on them.
int OpenSystemFile(const char*) {
  errno = ENOENT;
  return -1;
}

// The sandbox is the only directory a fuzz target reaches.
int OpenFileInside(int, const char* path, unsigned flags) { return OpenFile(path, flags); }

// Files are made, renamed and removed only by the target itself, in its sandbox.
int MakeUniqueFile(char*) {
  errno = EACCES;
  return -1;
}
bool RenameFile(const char*, const char*) {
  errno = EACCES;
  return false;
}
bool RemoveFile(const char*) {
  errno = EACCES;
  return false;
}

// The targets' input is never a terminal.
bool TerminalSize(int, int*, int*) { return false; }
void DropTypedInput(int) {}

// Nothing is started, so nothing ends.
int Spawn(const Start&, Pid*) { return ENOENT; }
ChildEnd WaitForChild(Pid) { return ChildEnd{false, 0}; }
bool ChildHasEnded(Pid, ChildEnd*) { return false; }
void Exit(int code) {
  if (fuzzing::g_exit_handler != nullptr) fuzzing::g_exit_handler(code);
  _exit(code);
}

}  // namespace os
