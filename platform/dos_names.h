// DOS-style file names on a POSIX file system.
#pragma once

#include <string_view>

namespace dos_names {

enum class Device { kNone, kConsole, kNull, kPrinter };

struct ResolvedName {
  char path[256];          // NUL-terminated; empty for the standard streams
  Device device;
  bool standard_stream;    // the empty name: standard input or output
};

// "\" separates directories; a name that names nothing as written is looked up
// without regard to letter case, component by component; CON, NUL, PRN and
// LPT1 (any case, any extension, any directory) are the devices. The name is
// taken up to its first NUL byte, as the operating system always took it.
ResolvedName Resolve(std::string_view name);

// True when `a` and `b` are the same apart from the case of "A" to "Z".
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos_names
