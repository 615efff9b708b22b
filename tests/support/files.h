// The files of a test's folders: fresh folders, whole files written and read,
// and the one walk over every file below a folder.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

// Bytes by path relative to a folder ("SUB/A.VXC").
using Files = std::map<std::string, std::string>;

std::string MakeTemporaryDirectory();
// Writes `bytes` to `path`, creating the folders on the way.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The names in a folder, "." and ".." left out.
std::set<std::string> Listing(const std::string& directory);
// Every file below `directory` by its path relative to it, in order; a
// symbolic link counts as a file and is not followed, so no walk loops, and
// a FIFO or a device is no file, so no read of one waits.
std::vector<std::string> FilesBelow(const std::string& directory);
// Every file below `directory` with its bytes.
Files ReadFiles(const std::string& directory);
// Copies every file below `from` into `to`, folders included.
void CopyFiles(const std::string& from, const std::string& to);

}  // namespace vxtest
