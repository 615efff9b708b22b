// The operating-system calls of the programs: POSIX as it stands.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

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

int Spawn(pid_t* child, const char* path, const posix_spawnattr_t* attributes, char* const argv[],
          char* const environment[], bool search_path) {
  return search_path ? posix_spawnp(child, path, nullptr, attributes, argv, environment)
                     : posix_spawn(child, path, nullptr, attributes, argv, environment);
}

pid_t Fork() { return fork(); }

void Exit(int code) { _exit(code); }

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

}  // namespace os
