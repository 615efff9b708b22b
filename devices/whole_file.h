// Whole files for the tools: read at once, and replaced only once written
// whole, so that a failure leaves what was there. Failures answer false with
// errno set.
#pragma once

#include <cstddef>

#include "os/os.h"

namespace whole_file {

// Hands the bytes of the file `path` ("-": standard input) to `take`, a piece
// at a time, until the end or until `take` returns false. A folder is refused
// (EISDIR).
using Take = bool (*)(void* context, const char* bytes, size_t length);
bool Read(const char* path, Take take, void* context);

template <typename Append>
bool Read(const char* path, Append append) {
  return Read(
      path, [](void* context, const char* bytes, size_t length) { return (*static_cast<Append*>(context))(bytes, length); },
      &append);
}

// The file `path` replaced by what is written to it: into a new file beside
// it, put in its place only by Commit. "-" is standard output; a name of
// anything but a regular file (a device, a pipe, a symbolic link, a folder)
// is written where it stands, as nothing could take its place.
class Replacement {
 public:
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { Abandon(); }

  bool Open(const char* path);
  // Every byte; a failure is kept for Commit.
  bool Write(const void* bytes, size_t length);
  // Closes the file and puts it in place when every write went through; else
  // removes it.
  bool Commit();
  // Removes what was written beside the file, which stays as it was.
  void Abandon();

 private:
  char path_[os::kPathCapacity] = {};
  char temporary_[os::kPathCapacity] = {};  // empty when written where it stands
  int fd_ = -1;
  bool standard_output_ = false;
  int write_error_ = 0;
};

// Whether the two paths reach one existing file.
bool SameFile(const char* first, const char* second);

}  // namespace whole_file
