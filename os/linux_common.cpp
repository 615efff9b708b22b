// The Linux calls that the programs and the fuzz targets make alike, as they
// stand, besides those of common.cpp: a pipe, permissions and real paths, the
// working directory, a folder's names, the time zone and the program's own
// identity.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "os/linux_common.h"
#include "os/os.h"

namespace os {

int LinuxOpenFlags(unsigned flags) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR};
  int open_flags = kAccess[flags & kAccessMask] | O_CLOEXEC;
  if ((flags & kCreate) != 0) open_flags |= O_CREAT;
  if ((flags & kTruncate) != 0) open_flags |= O_TRUNC;
  if ((flags & kAppend) != 0) open_flags |= O_APPEND;
  if ((flags & kFolder) != 0) open_flags |= O_DIRECTORY;
  if ((flags & kPathOnly) != 0) open_flags = O_PATH | O_CLOEXEC | (open_flags & O_DIRECTORY);
  return open_flags;
}

int OpenAt2(int folder_fd, const char* path, int open_flags, uint64_t resolve) {
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(open_flags);
  how.mode = (open_flags & O_CREAT) != 0 ? 0666 : 0;  // openat2 refuses a mode it does not use
  how.resolve = resolve;
  return static_cast<int>(syscall(SYS_openat2, folder_fd, path, &how, sizeof how));
}

bool MakePipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

bool WriteWithoutWaiting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool MayExecute(const char* path) { return access(path, X_OK) == 0; }

bool RealPath(const char* path, char* out) {
  static_assert(kPathCapacity >= PATH_MAX, "realpath writes up to PATH_MAX bytes");
  return realpath(path, out) != nullptr;
}

bool ChangeFolder(const char* path) { return chdir(path) == 0; }

bool ChangeFolder(int folder_fd) { return fchdir(folder_fd) == 0; }

bool WorkingFolder(char* out, size_t capacity) { return getcwd(out, capacity) != nullptr; }

// Straight from the kernel: opendir would take its buffer from the heap.
bool ForEachName(const char* path, NameVisitor visit, void* context) {
  struct Entry {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
  };
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char buffer[4096];
  bool going = true;
  long count;
  while (going && (count = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
    for (long offset = 0; offset < count && going;) {
      auto* entry = reinterpret_cast<Entry*>(buffer + offset);
      offset += entry->d_reclen;
      going = visit(context, std::string_view(entry->d_name));
    }
  }
  close(fd);
  return true;
}

void PrepareLocalTime() { tzset(); }

Pid ProcessId() { return getpid(); }

Pid ParentId() { return getppid(); }

const char* ProgramName() { return program_invocation_name; }

const char* ProgramShortName() { return program_invocation_short_name; }

const char* OwnExecutable() { return "/proc/self/exe"; }

}  // namespace os
