// The names in a folder, read straight from the kernel: opendir would take
// its buffer from the heap, which a running script never touches.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <string_view>

namespace directory {

// Calls `visit` with each name in `path` ("." and ".." among them) until it
// returns false; false when the folder could not be opened.
template <typename Visit>
bool ForEachName(const char* path, Visit visit) {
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
      going = visit(std::string_view(entry->d_name));
    }
  }
  close(fd);
  return true;
}

}  // namespace directory
