// The Linux calls that the programs and the fuzz targets make alike, as they
// stand: descriptors, a file's status, a folder's names, the local time, the
// program's own identity and its environment.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "os/linux_common.h"
#include "os/os.h"

extern char** environ;

namespace os {
namespace {

bool Describe(int result, const struct stat& info, FileStatus* status) {
  if (result != 0) return false;
  status->kind = S_ISREG(info.st_mode)   ? FileStatus::kRegular
                 : S_ISDIR(info.st_mode) ? FileStatus::kFolder
                 : S_ISLNK(info.st_mode) ? FileStatus::kLink
                                         : FileStatus::kOther;
  status->size = static_cast<int64_t>(info.st_size);
  status->device = static_cast<uint64_t>(info.st_dev);
  status->inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

}  // namespace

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

long Read(int fd, void* bytes, size_t length) { return static_cast<long>(read(fd, bytes, length)); }

long ReadAt(int fd, void* bytes, size_t length, int64_t offset) {
  ssize_t count;
  do {
    count = pread(fd, bytes, length, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  return static_cast<long>(count);
}

bool WriteAll(int fd, const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t count = write(fd, bytes, length);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += count;
    length -= static_cast<size_t>(count);
  }
  return true;
}

bool WriteAt(int fd, const void* data, size_t length, int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t count = pwrite(fd, bytes, length, static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += count;
    length -= static_cast<size_t>(count);
    offset += count;
  }
  return true;
}

bool Close(int fd) { return close(fd) == 0; }

bool SyncFile(int fd) { return fsync(fd) == 0; }

bool Rewind(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }

bool Truncate(int fd, int64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool MakePipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

bool StatusOf(int fd, FileStatus* status) {
  struct stat info;
  return Describe(fstat(fd, &info), info, status);
}

bool StatusOfPath(const char* path, FileStatus* status) {
  struct stat info;
  return Describe(stat(path, &info), info, status);
}

bool StatusOfLink(const char* path, FileStatus* status) {
  struct stat info;
  return Describe(lstat(path, &info), info, status);
}

bool StatusInFolder(int folder_fd, const char* name, FileStatus* status) {
  struct stat info;
  return Describe(fstatat(folder_fd, name, &info, 0), info, status);
}

bool MayExecute(const char* path) { return access(path, X_OK) == 0; }

bool MayRead(const char* path) { return access(path, R_OK) == 0; }

bool RealPath(const char* path, char* out) {
  static_assert(kPathCapacity >= PATH_MAX, "realpath writes up to PATH_MAX bytes");
  return realpath(path, out) != nullptr;
}

bool MakeFolder(const char* path) { return mkdir(path, 0777) == 0; }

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

LocalTime LocalNow() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

Pid ProcessId() { return getpid(); }

Pid ParentId() { return getppid(); }

const char* ProgramName() { return program_invocation_name; }

const char* ProgramShortName() { return program_invocation_short_name; }

const char* OwnExecutable() { return "/proc/self/exe"; }

char** Environment() { return environ; }

void UseEnvironment(char** settings) { environ = settings; }

bool SetSetting(const char* name, const char* value) { return setenv(name, value, 1) == 0; }

bool RemoveSetting(const char* name) { return unsetenv(name) == 0; }

}  // namespace os
