// Files and folders through plain POSIX calls, so that a test sees exactly the
// bytes and names the programs left.
#include "tests/support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {
namespace {

// Moves whole files between disk and memory, with the recursive walk here as the base: FilesBelow
// starts it, ReadFiles reads each path it found, and CopyFiles writes those bytes elsewhere.
// Errors are not reported; a failed call gives an empty result or leaves the file unwritten or
// short.
void CollectFiles(const std::string& directory, const std::string& prefix, std::vector<std::string>* found) {
  std::set<std::string> names = Listing(directory);
  for (const std::string& name : names) {
    std::string path = directory + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      CollectFiles(path, prefix + name + "/", found);
    } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
      found->push_back(prefix + name);
    }
  }
}

}  // namespace

std::string MakeTemporaryDirectory() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vxtest-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminator.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return {};
  return buffer.data();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The search starts at 1 to pass over an absolute path's leading slash: "/tmp/a/b" makes "/tmp",
  // then "/tmp/a". mkdir fails harmlessly on a folder that exists.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t written = 0;
  // write may take fewer bytes than asked, so each round continues after those already written.
  while (written < bytes.size()) {
    ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  close(fd);
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  // A file that cannot be opened reads the same as an empty one; callers that care must check
  // separately.
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(count));
  close(fd);
  return bytes;
}

std::set<std::string> Listing(const std::string& directory) {
  // The set sorts the names, since readdir promises no order.
  std::set<std::string> names;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(handle);
  return names;
}

std::vector<std::string> FilesBelow(const std::string& directory) {
  std::vector<std::string> found;
  CollectFiles(directory, "", &found);
  return found;
}

Files ReadFiles(const std::string& directory) {
  Files files;
  for (const std::string& path : FilesBelow(directory)) files[path] = ReadFile(directory + "/" + path);
  return files;
}

void CopyFiles(const std::string& from, const std::string& to) {
  // All bytes are in memory before the first write, so the walk never meets its own copies. A link
  // to a file arrives as a regular file, because ReadFile follows it.
  for (const auto& [path, bytes] : ReadFiles(from)) WriteFile(to + "/" + path, bytes);
}

}  // namespace vxtest
