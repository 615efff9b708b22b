// Whole files through the calls of os.h, every short write and interruption
// carried on.
#include "devices/whole_file.h"

#include <cerrno>
#include <cstring>

namespace whole_file {

bool Read(const char* path, Take take, void* context) {
  bool standard_input = std::strcmp(path, "-") == 0;
  int fd = standard_input ? os::kStandardInput : os::OpenFile(path, os::kReadOnly);
  if (fd < 0) return false;
  os::FileStatus status;
  if (os::StatusOf(fd, &status) && status.kind == os::FileStatus::kFolder) {
    if (!standard_input) os::Close(fd);
    errno = EISDIR;
    return false;
  }
  char buffer[65536];
  bool read = true;
  for (;;) {
    long count = os::Read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      read = count == 0;
      break;
    }
    if (!take(context, buffer, static_cast<size_t>(count))) break;
  }
  int why = errno;
  if (!standard_input) os::Close(fd);
  errno = why;
  return read;
}

bool Replacement::Open(const char* path) {
  Abandon();
  write_error_ = 0;
  standard_output_ = std::strcmp(path, "-") == 0;
  if (standard_output_) {
    fd_ = os::kStandardOutput;
    return true;
  }
  size_t length = std::strlen(path);
  // Hidden in the same folder, and short whatever the file's own name.
  static constexpr char kUnique[] = ".veltrax-XXXXXX";
  const char* slash = std::strrchr(path, '/');
  size_t folder = slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
  if (length >= sizeof path_ || folder + sizeof kUnique > sizeof temporary_) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(path_, path, length + 1);
  os::FileStatus status;
  if (os::StatusOfLink(path, &status) && status.kind != os::FileStatus::kRegular) {
    fd_ = os::OpenFile(path, os::kWriteOnly | os::kCreate | os::kTruncate);
    return fd_ >= 0;
  }
  std::memcpy(temporary_, path, folder);
  std::memcpy(temporary_ + folder, kUnique, sizeof kUnique);
  fd_ = os::MakeUniqueFile(temporary_);
  if (fd_ < 0) temporary_[0] = '\0';
  return fd_ >= 0;
}

bool Replacement::Write(const void* bytes, size_t length) {
  if (write_error_ != 0) return false;
  if (os::WriteAll(fd_, bytes, length)) return true;
  write_error_ = errno != 0 ? errno : EIO;
  return false;
}

bool Replacement::Commit() {
  if (write_error_ != 0) {
    int why = write_error_;
    Abandon();
    errno = why;
    return false;
  }
  if (standard_output_) {
    fd_ = -1;
    return true;
  }
  int fd = fd_;
  fd_ = -1;
  bool replacing = temporary_[0] != '\0';
  int why = 0;
  // A full disk may show only when the data reach it.
  if (replacing && !os::SyncFile(fd)) why = errno;
  if (!os::Close(fd) && why == 0) why = errno;
  if (why == 0 && replacing && !os::RenameFile(temporary_, path_)) why = errno;
  if (why != 0) {
    Abandon();
    errno = why;
    return false;
  }
  temporary_[0] = '\0';
  return true;
}

void Replacement::Abandon() {
  if (fd_ >= 0 && !standard_output_) os::Close(fd_);
  fd_ = -1;
  if (temporary_[0] != '\0') os::RemoveFile(temporary_);
  temporary_[0] = '\0';
}

bool SameFile(const char* first, const char* second) {
  os::FileStatus a;
  os::FileStatus b;
  return os::StatusOfPath(first, &a) && os::StatusOfPath(second, &b) && a.device == b.device && a.inode == b.inode;
}

}  // namespace whole_file
