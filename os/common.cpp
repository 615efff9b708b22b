// The calls that every implementation makes alike, as Linux's C library and
// WASI's both answer them: descriptors, a file's status, a new folder, the
// local time and the environment.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

bool MayRead(const char* path) { return access(path, R_OK) == 0; }

bool MakeFolder(const char* path) { return mkdir(path, 0777) == 0; }

LocalTime LocalNow() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

char** Environment() { return environ; }

void UseEnvironment(char** settings) { environ = settings; }

bool SetSetting(const char* name, const char* value) { return setenv(name, value, 1) == 0; }

bool RemoveSetting(const char* name) { return unsetenv(name) == 0; }

}  // namespace os
