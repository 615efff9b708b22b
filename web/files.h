// Whole files in and out for vxweb: a page is written beside its final name
// and put in place at once, so a failure leaves the old page as it was.
#pragma once

#include <string>

namespace web {

// False with `reason` (the system's words) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason);

// Writes `bytes` to a new file in the folder of `path` and renames it to
// `path`; "-" is standard output, and a name of anything but a regular file
// (a device, a link) is written where it stands.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& reason);

// Whether the two names reach one existing file.
bool SameFile(const std::string& first, const std::string& second);

}  // namespace web
