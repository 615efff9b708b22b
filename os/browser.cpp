// The operating-system calls of the browser's interpreter: WASI's, whose host
// is the page. The page's one folder is the presentation's; no program is
// ever started from it.
#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "os/os.h"

namespace os {

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int Poll(struct pollfd* fds, nfds_t count, int64_t timeout_ms, const sigset_t*) {
  return poll(fds, count, timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms));
}

int OpenFile(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }

// The page's keys are an xterm's: no terminal description is read.
int OpenSystemFile(const char*) {
  errno = ENOENT;
  return -1;
}

// The page's folder holds no link, so staying beneath it is a matter of the
// name alone: not absolute, and no ".." anywhere in it.
int OpenFileBeneath(const char* path, int flags, mode_t mode) {
  bool outside = path[0] == '/';
  for (const char* part = path; *part != '\0' && !outside;) {
    const char* end = std::strchr(part, '/');
    size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
    outside = length == 2 && part[0] == '.' && part[1] == '.';
    part += length + (end != nullptr ? 1 : 0);
  }
  if (outside) {
    errno = EXDEV;
    return -1;
  }
  return open(path, flags, mode);
}

// Guest mode, the only user of folders given by descriptor, has no page of its own.
int OpenFileInside(int, const char*, int, mode_t) {
  errno = ENOSYS;
  return -1;
}

// The page's levels share their state through its host, which copies it
// from one instance to the next; no memory is shared between them.
void* CreateShared(const char*, size_t, int* fd) {
  *fd = -1;
  return nullptr;
}

void* MapShared(int, size_t) { return nullptr; }

void Unmap(void*, size_t) {}

int Spawn(pid_t*, const char*, const posix_spawnattr_t*, char* const[], char* const[], bool) { return ENOSYS; }

// The page runs one process of its own: its levels are instances within it.
pid_t ProcessId() { return 1; }

pid_t Fork() {
  errno = EAGAIN;
  return -1;
}

pid_t StartHelper(const char*, char* const[], const int[], int) {
  errno = ENOSYS;
  return -1;
}

void EndHelper(pid_t) {}

void ReapHelper(pid_t) {}

// The page's levels have no pipes between them.
bool MakePipe(int*, int*) {
  errno = ENOSYS;
  return false;
}

bool WriteWithoutWaiting(int) { return false; }

// The page's memory never shrinks.
void Discard(void*, size_t) {}

void Exit(int code) { _exit(code); }

// A Ctrl-C reaches only the level the page runs, and only through its waits.
void IgnoreInterrupts() {}

}  // namespace os
