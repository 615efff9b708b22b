// The POSIX calls WASI's C library lacks, as a system answers them that has
// no signals, no terminal modes and no other process: the page's. Folders
// are read through WASI's fd_readdir in the records Linux's getdents64 gives.
#include <errno.h>
#include <spawn.h>
#include <stdarg.h>
#include <sys/wait.h>
#include <termios.h>
#include <wasi/api.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "os/page_host.h"

namespace {

// The next entry to read of the folder being read (WASI's cookie). Folders are
// read one at a time, and the page's host never gives a descriptor's number
// twice, so a new number is a folder read from its start.
int g_folder_fd = -1;
__wasi_dircookie_t g_folder_cookie = 0;

// The getdents64 record of Linux, as devices/directory.h reads it.
struct LinuxEntry {
  uint64_t d_ino;
  int64_t d_off;
  uint16_t d_reclen;
  uint8_t d_type;
  char d_name[1];
};

long ReadFolder(int fd, char* out, size_t capacity) {
  if (fd != g_folder_fd) {
    g_folder_fd = fd;
    g_folder_cookie = 0;
  }
  alignas(8) uint8_t records[1024];
  __wasi_size_t used = 0;
  __wasi_errno_t error = __wasi_fd_readdir(fd, records, sizeof records, g_folder_cookie, &used);
  if (error != 0) {
    errno = error;
    return -1;
  }
  size_t written = 0;
  for (size_t at = 0; at + sizeof(__wasi_dirent_t) <= used;) {
    __wasi_dirent_t entry;
    std::memcpy(&entry, records + at, sizeof entry);
    size_t name_at = at + sizeof entry;
    if (name_at + entry.d_namlen > used) break;  // cut short: read again from its cookie
    size_t length = (offsetof(LinuxEntry, d_name) + entry.d_namlen + 1 + 7) & ~static_cast<size_t>(7);
    if (written + length > capacity) break;
    auto* linux_entry = reinterpret_cast<LinuxEntry*>(out + written);
    linux_entry->d_ino = entry.d_ino;
    linux_entry->d_off = static_cast<int64_t>(entry.d_next);
    linux_entry->d_reclen = static_cast<uint16_t>(length);
    linux_entry->d_type = 0;
    std::memcpy(linux_entry->d_name, records + name_at, entry.d_namlen);
    linux_entry->d_name[entry.d_namlen] = '\0';
    written += length;
    g_folder_cookie = entry.d_next;
    at = name_at + entry.d_namlen;
  }
  return static_cast<long>(written);
}

}  // namespace

extern "C" {

long syscall(long number, ...) {
  if (number != SYS_getdents64) {
    errno = ENOSYS;
    return -1;
  }
  va_list arguments;
  va_start(arguments, number);
  int fd = va_arg(arguments, int);
  char* out = va_arg(arguments, char*);
  size_t capacity = va_arg(arguments, size_t);
  va_end(arguments);
  return ReadFolder(fd, out, capacity);
}

int sigaction(int, const struct sigaction*, struct sigaction* old) {
  if (old != nullptr) std::memset(old, 0, sizeof *old);
  return 0;
}
int sigaltstack(const stack_t*, stack_t*) { return 0; }
int sigemptyset(sigset_t* set) {
  std::memset(set, 0, sizeof *set);
  return 0;
}
int sigaddset(sigset_t*, int) { return 0; }
int sigdelset(sigset_t*, int) { return 0; }
int sigprocmask(int, const sigset_t*, sigset_t* old) {
  if (old != nullptr) std::memset(old, 0, sizeof *old);
  return 0;
}
int kill(pid_t, int) {
  errno = ESRCH;
  return -1;
}
pid_t getppid(void) { return 1; }
// The host's clock tells the visitor's local time as it stands.
void tzset(void) {}

int tcgetattr(int, struct termios*) {
  errno = ENOTTY;
  return -1;
}
int tcsetattr(int, int, const struct termios*) {
  errno = ENOTTY;
  return -1;
}
int tcflush(int fd, int) {
  if (fd == 0) page_host::DropKeys();
  return 0;
}

pid_t waitpid(pid_t, int*, int) {
  errno = ECHILD;
  return -1;
}

int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                char* const[]) {
  return ENOSYS;
}
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
  return ENOSYS;
}
int posix_spawnattr_init(posix_spawnattr_t* attributes) {
  attributes->flags = 0;
  return 0;
}
int posix_spawnattr_destroy(posix_spawnattr_t*) { return 0; }
int posix_spawnattr_setflags(posix_spawnattr_t* attributes, short flags) {
  attributes->flags = flags;
  return 0;
}
int posix_spawnattr_setsigdefault(posix_spawnattr_t*, const sigset_t*) { return 0; }
int posix_spawnattr_setsigmask(posix_spawnattr_t*, const sigset_t*) { return 0; }
int posix_spawnattr_setpgroup(posix_spawnattr_t*, pid_t) { return 0; }

}  // extern "C"
