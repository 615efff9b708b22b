// What the two Linux implementations (posix.cpp, fuzzing.cpp) take from
// linux_common.cpp besides the calls of os.h.
#pragma once

#include <cstdint>

namespace os {

// The open(2) flags of OpenFlags, close-on-exec included.
int LinuxOpenFlags(unsigned flags);

// openat2 of `open_flags` beneath `folder_fd` as `resolve` asks.
int OpenAt2(int folder_fd, const char* path, int open_flags, uint64_t resolve);

}  // namespace os
