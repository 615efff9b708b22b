// What the two Linux implementations (posix.cpp, fuzzing.cpp) take from
// linux_common.cpp besides the calls of os.h.
#pragma once

namespace os {

// The open(2) flags of OpenFlags, close-on-exec included.
int LinuxOpenFlags(unsigned flags);

}  // namespace os
