// The operating-system calls of the programs: POSIX as it stands.
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "os/os.h"

extern char** environ;

namespace os {

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int Poll(struct pollfd* fds, nfds_t count, int64_t timeout_ms, const sigset_t* mask) {
  if (timeout_ms < 0) return ppoll(fds, count, nullptr, mask);
  struct timespec timeout = {static_cast<time_t>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000000};
  return ppoll(fds, count, &timeout, mask);
}

int OpenFile(const char* path, int flags, mode_t mode) { return open(path, flags | O_CLOEXEC, mode); }

int OpenSystemFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

int OpenFileBeneath(const char* path, int flags, mode_t mode) {
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  int fd = static_cast<int>(syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how));
  if (fd >= 0 || errno != ENOSYS) return fd;
  // A kernel without openat2: the last component at least is never followed.
  if (path[0] == '/') {
    errno = EXDEV;
    return -1;
  }
  return open(path, flags | O_CLOEXEC | O_NOFOLLOW, mode);
}

int OpenFileInside(int directory_fd, const char* path, int flags, mode_t mode) {
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;  // openat2 refuses a mode it does not use
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, directory_fd, path, &how, sizeof how));
}

int Spawn(pid_t* child, const char* path, const posix_spawnattr_t* attributes, char* const argv[],
          char* const environment[], bool search_path) {
  return search_path ? posix_spawnp(child, path, nullptr, attributes, argv, environment)
                     : posix_spawn(child, path, nullptr, attributes, argv, environment);
}

pid_t Fork() { return fork(); }

void Exit(int code) { _exit(code); }

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

}  // namespace os
