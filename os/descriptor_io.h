// Writing to a file descriptor until every byte is out: short writes go on,
// a signal arriving mid-write (EINTR) is not a failure.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <cstddef>

namespace os {

// False with errno set when the descriptor refuses bytes; async-signal-safe.
inline bool WriteAll(int fd, const void* data, size_t length) {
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

}  // namespace os
