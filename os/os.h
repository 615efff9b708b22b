// The operating-system calls whose effect a fuzzing run must not have: the
// clock and every wait, opening the product's files, starting processes and
// ending this one. One interface, two implementations chosen when linking:
// posix.cpp for the programs, fuzzing.cpp for the fuzz targets.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace os {

// Milliseconds of a monotonic clock.
int64_t NowMs();

// ppoll: waits until one of `fds` is ready, `timeout_ms` passed (-1: no
// limit) or a signal not blocked by `mask` (null: the current mask) came.
int Poll(struct pollfd* fds, nfds_t count, int64_t timeout_ms, const sigset_t* mask);

// Opens a file the product reads or writes for the user (scripts, texts,
// output files); close-on-exec. -1 with errno set on failure.
int OpenFile(const char* path, int flags, mode_t mode = 0666);

// The same, refusing to follow any symbolic link on the way and to leave the
// working directory (ELOOP, EXDEV): for names that must stay beneath it.
int OpenFileBeneath(const char* path, int flags, mode_t mode = 0666);

// The same, resolved beneath `directory_fd` (openat2 with RESOLVE_BENEATH and
// no magic links): an absolute name, a ".." or a symbolic link that leads
// out fails with EXDEV. ENOSYS where the kernel cannot (before Linux 5.6).
int OpenFileInside(int directory_fd, const char* path, int flags, mode_t mode = 0666);

// Opens a file of the system's that the product only reads (a terminal's
// description): read-only, close-on-exec, never as a controlling terminal,
// and without waiting on a FIFO. -1 with errno set on failure.
int OpenSystemFile(const char* path);

// posix_spawn, or posix_spawnp when `search_path`; returns 0 or an errno value.
int Spawn(pid_t* child, const char* path, const posix_spawnattr_t* attributes, char* const argv[],
          char* const environment[], bool search_path = false);

// Memory shared with the programs this one starts (the chain's state, a
// watched run's log): a file of one fixed size whose size is sealed, so that
// no program can shrink it under another's mapping, and that is kept open
// across exec, so that its number can be handed on. Null where there is none.
void* CreateShared(const char* name, size_t size, int* fd);
// Maps the shared memory `fd` names when it is such a file of exactly `size`
// bytes; null otherwise.
void* MapShared(int fd, size_t size);
// Unmaps what CreateShared or MapShared gave.
void Unmap(void* memory, size_t size);

// fork, for a helper process of this program; -1 when none may be made.
pid_t Fork();

// Ends the program with `code`; nothing after it runs.
[[noreturn]] void Exit(int code);

// On the way out a Ctrl-C must not cut the last steps short.
void IgnoreInterrupts();

}  // namespace os
