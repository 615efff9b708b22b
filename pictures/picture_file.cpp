// The output files of vxpic.
#include "pictures/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pictures {

PictureFile::~PictureFile() { Abandon(); }

bool PictureFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  write_errno_ = 0;
  if (path == "-") {
    standard_output_ = true;
    fd_ = STDOUT_FILENO;
    return true;
  }
  struct stat info;
  bool in_place = lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  if (in_place) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    // The new file takes the mode a plain creation would give it.
    mode_t mask = umask(0);
    umask(mask);
    temporary_ = path + ".vxpic-XXXXXX";
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      temporary_.clear();
    } else if (fchmod(fd_, 0666 & ~mask) != 0) {
      *error = std::strerror(errno);
      Abandon();
      return false;
    }
  }
  if (fd_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

cairo_status_t PictureFile::Write(void* closure, const unsigned char* data, unsigned int length) {
  PictureFile* file = static_cast<PictureFile*>(closure);
  while (length > 0) {
    ssize_t count = write(file->fd_, data, length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      file->write_errno_ = count < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += count;
    length -= static_cast<unsigned int>(count);
  }
  return CAIRO_STATUS_SUCCESS;
}

bool PictureFile::Commit(cairo_status_t status, std::string* error) {
  if (write_errno_ != 0 || status != CAIRO_STATUS_SUCCESS) {
    *error = write_errno_ != 0 ? std::strerror(write_errno_) : cairo_status_to_string(status);
    Abandon();
    return false;
  }
  if (standard_output_) {
    fd_ = -1;
    return true;
  }
  int fd = fd_;
  fd_ = -1;
  // A full disk may show only when the data reach it.
  bool synced = temporary_.empty() || fsync(fd) == 0;
  int sync_errno = errno;
  bool closed = close(fd) == 0;
  if (!synced || !closed) {
    *error = std::strerror(synced ? errno : sync_errno);
    Abandon();
    return false;
  }
  if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
      *error = std::strerror(errno);
      Abandon();
      return false;
    }
    temporary_.clear();
  }
  return true;
}

void PictureFile::Abandon() {
  if (fd_ >= 0 && !standard_output_) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace pictures
