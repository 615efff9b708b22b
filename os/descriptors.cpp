// The calls on open descriptors, alike wherever the product runs: the
// programs, the fuzz targets (whose descriptors are the sandbox's) and the page.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/os.h"

namespace os {

ssize_t Read(int fd, void* buffer, size_t size) { return read(fd, buffer, size); }

ssize_t Write(int fd, const void* data, size_t size) { return write(fd, data, size); }

void Close(int fd) { close(fd); }

int64_t FileSize(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool ReadAt(int fd, void* buffer, size_t size, int64_t offset) {
  char* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t count = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;  // the file ends before
      return false;
    }
    bytes += count;
    size -= static_cast<size_t>(count);
    offset += count;
  }
  return true;
}

bool WriteAt(int fd, const void* data, size_t size, int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t count = pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = ENOSPC;  // a file that takes nothing more
      return false;
    }
    bytes += count;
    size -= static_cast<size_t>(count);
    offset += count;
  }
  return true;
}

bool Truncate(int fd, int64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

}  // namespace os
