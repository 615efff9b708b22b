// The operating-system calls of the fuzz targets.
#include "os/fuzzing.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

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

int Poll(struct pollfd* fds, nfds_t count, int64_t timeout_ms, const sigset_t*) {
  int ready = poll(fds, count, 0);
  if (ready == 0 && timeout_ms > 0) fuzzing::g_clock_ms += timeout_ms;
  return ready;
}

namespace {

// Beneath the sandbox only: no absolute name, no "..", no link leads out.
int OpenInSandbox(const char* path, int flags, mode_t mode, uint64_t resolve) {
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC | O_NONBLOCK);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  int fd = static_cast<int>(syscall(SYS_openat2, fuzzing::g_sandbox, path, &how, sizeof how));
  if (fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != EISDIR) errno = EACCES;
  return fd;
}

}  // namespace

int OpenFile(const char* path, int flags, mode_t mode) { return OpenInSandbox(path, flags, mode, 0); }

int OpenFileBeneath(const char* path, int flags, mode_t mode) {
  return OpenInSandbox(path, flags, mode, RESOLVE_NO_SYMLINKS);
}

// A fuzzing run reads none of the machine's files: what it does may not
// depend on them.
int OpenSystemFile(const char*) {
  errno = ENOENT;
  return -1;
}

// The sandbox is the only directory a fuzz target reaches.
int OpenFileInside(int, const char* path, int flags, mode_t mode) { return OpenFile(path, flags, mode); }

int Spawn(pid_t*, const char*, const posix_spawnattr_t*, char* const[], char* const[], bool) { return ENOENT; }

pid_t ProcessId() { return getpid(); }

pid_t Fork() {
  errno = EAGAIN;
  return -1;
}

pid_t StartHelper(const char*, char* const[], const int[], int) {
  errno = ENOENT;
  return -1;
}

void EndHelper(pid_t) {}

void ReapHelper(pid_t) {}

// There is no process to speak to.
bool MakePipe(int*, int*) {
  errno = EMFILE;
  return false;
}

bool WriteWithoutWaiting(int) { return false; }

void Exit(int code) {
  if (fuzzing::g_exit_handler != nullptr) fuzzing::g_exit_handler(code);
  _exit(code);
}

// The fuzzer's own Ctrl-C handling stays.
void IgnoreInterrupts() {}

}  // namespace os
