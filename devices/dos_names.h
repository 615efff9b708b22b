// DOS-style file names on a POSIX file system.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos_names {

enum class Device { kNone, kConsole, kNull, kPrinter };

struct ResolvedName {
  char path[256];          // NUL-terminated; empty for the standard streams
  Device device;
  bool standard_stream;    // the empty name: standard input or output
};

// The device a name stands for, judged by its last component ("\" or "/"
// before it) up to its first "."; the name is taken up to its first NUL byte.
Device DeviceNamed(std::string_view name);

// "\" separates directories; a name that names nothing as written is looked up
// without regard to letter case, component by component, then the same in its
// UTF-8 form (its bytes above 127 as the code-page-437 characters they show),
// which a new file takes too; CON, NUL, PRN and
// LPT1 (any case, any extension, any directory) are the devices. The name is
// taken up to its first NUL byte, as the operating system always took it.
ResolvedName Resolve(std::string_view name);

// True when both names reach one existing file on disk, through hard or
// symbolic links included; devices and the standard streams are no such file.
bool NameSameFile(std::string_view a, std::string_view b);

// True when a directory on the way to `path` (a resolved path), or the file
// itself, is a symbolic link.
bool LeadsThroughLink(const char* path);

// The last part of `path`, and in `folder` (of `capacity` bytes) what comes
// before it: "/" for a part in the root, "." for a path without a "/".
std::string_view SplitPath(const char* path, char* folder, size_t capacity);

// True when `a` and `b` are the same apart from the case of "A" to "Z".
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos_names
