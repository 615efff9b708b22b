// The operating-system calls whose effect a fuzzing run must not have: the
// clock and every wait, opening the product's files and using them, starting
// processes and ending this one. One interface, implementations chosen when
// linking: posix.cpp for the programs, fuzzing.cpp for the fuzz targets,
// browser.cpp for the page; what they do alike is in descriptors.cpp (all
// three) and shared_memory.cpp (the first two).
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

// Gives the pages of `memory` back: they read as zeros when next touched.
// For a large private copy that is not needed once it has been shared.
void Discard(void* memory, size_t size);

// This process's number.
pid_t ProcessId();

// fork, for a helper process of this program; -1 when none may be made.
pid_t Fork();

// Starts the helper program `name` installed with this one (in
// ../libexec/veltrax/ from the folder of the running executable) with the
// words `arguments` (its name first, then a null), this environment, standard
// input, output and error on /dev/null, and `descriptors` as its 3, 4, ...
// and no other. Every signal is at its default, SIGINT blocked: the helper
// ignores Ctrl-C, which is its caller's to answer. The child's process
// number, or -1 with errno set.
pid_t StartHelper(const char* name, char* const arguments[], const int descriptors[], int count);
// Ends a helper at once and waits for its end.
void EndHelper(pid_t child);
// Collects the end of a helper that has ended by itself, without waiting.
void ReapHelper(pid_t child);

// A pipe, both ends close-on-exec.
bool MakePipe(int* read_end, int* write_end);
// Writing to `fd` never waits from now on: a full pipe refuses (EAGAIN).
bool WriteWithoutWaiting(int fd);

// read, write and close as they stand; async-signal-safe.
ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Write(int fd, const void* data, size_t size);
void Close(int fd);

// A file's size; -1 with errno set on failure.
int64_t FileSize(int fd);
// The whole of `size` bytes read or written at `offset` (pread, pwrite),
// a short transfer carried on; false with errno set on failure.
bool ReadAt(int fd, void* buffer, size_t size, int64_t offset);
bool WriteAt(int fd, const void* data, size_t size, int64_t offset);
// Cuts the file to `size` bytes.
bool Truncate(int fd, int64_t size);

// Ends the program with `code`; nothing after it runs.
[[noreturn]] void Exit(int code);

// On the way out a Ctrl-C must not cut the last steps short.
void IgnoreInterrupts();

}  // namespace os
