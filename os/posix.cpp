// The operating-system calls of the programs: POSIX as it stands.
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

pid_t ProcessId() { return getpid(); }

pid_t Fork() { return fork(); }

namespace {

// PREFIX/libexec/veltrax/NAME, PREFIX the folder above the executable's.
bool HelperPath(const char* name, char* path, size_t capacity) {
  constexpr char kHelperFolder[] = "/libexec/veltrax/";
  ssize_t length = readlink("/proc/self/exe", path, capacity);
  if (length <= 0 || static_cast<size_t>(length) >= capacity) return false;
  path[length] = '\0';
  for (int cut = 0; cut < 2; ++cut) {
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    *slash = '\0';
  }
  size_t used = std::strlen(path);
  size_t name_length = std::strlen(name);
  if (used + sizeof kHelperFolder + name_length > capacity) return false;
  std::memcpy(path + used, kHelperFolder, sizeof kHelperFolder - 1);
  std::memcpy(path + used + sizeof kHelperFolder - 1, name, name_length + 1);
  return true;
}

}  // namespace

// fork and exec, not posix_spawn, whose list of file actions is taken from the
// heap, which a running script never touches.
pid_t StartHelper(const char* name, char* const arguments[], const int descriptors[], int count) {
  constexpr int kMostDescriptors = 8;
  char path[4096];
  if (count > kMostDescriptors || !HelperPath(name, path, sizeof path)) {
    errno = ENOENT;
    return -1;
  }
  // Copies above 3 + count first, so that no descriptor is overwritten by
  // another's before it has reached its place.
  int above[kMostDescriptors];
  int made = 0;
  for (; made < count; ++made) {
    above[made] = fcntl(descriptors[made], F_DUPFD_CLOEXEC, 3 + count);
    if (above[made] < 0) break;
  }
  int null_fd = made == count ? open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
  // No handler of this program may run in the child before exec.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  pid_t child = null_fd >= 0 ? fork() : -1;
  if (child == 0) {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) signal(signal_number, SIG_DFL);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_SETMASK, &interrupt, nullptr);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
    for (int i = 0; i < count; ++i) dup2(above[i], 3 + i);
    execve(path, arguments, environ);
    _exit(127);
  }
  int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (null_fd >= 0) close(null_fd);
  for (int i = 0; i < made; ++i) close(above[i]);
  if (child < 0) errno = made == count ? error : EMFILE;
  return child;
}

void EndHelper(pid_t child) {
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void ReapHelper(pid_t child) { waitpid(child, nullptr, WNOHANG); }

bool MakePipe(int* read_end, int* write_end) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  *read_end = ends[0];
  *write_end = ends[1];
  return true;
}

bool WriteWithoutWaiting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void Exit(int code) { _exit(code); }

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

}  // namespace os
