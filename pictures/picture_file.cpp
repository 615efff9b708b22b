// The output files of vxpic, replaced as every tool replaces a whole file.
#include "pictures/picture_file.h"

#include <cerrno>
#include <cstring>

namespace pictures {

bool PictureFile::Open(const std::string& path, std::string* error) {
  write_errno_ = 0;
  if (file_.Open(path.c_str())) return true;
  *error = std::strerror(errno);
  return false;
}

cairo_status_t PictureFile::Write(void* closure, const unsigned char* data, unsigned int length) {
  PictureFile* file = static_cast<PictureFile*>(closure);
  if (file->file_.Write(data, length)) return CAIRO_STATUS_SUCCESS;
  file->write_errno_ = errno;
  return CAIRO_STATUS_WRITE_ERROR;
}

bool PictureFile::Commit(cairo_status_t status, std::string* error) {
  if (write_errno_ != 0 || status != CAIRO_STATUS_SUCCESS) {
    *error = write_errno_ != 0 ? std::strerror(write_errno_) : cairo_status_to_string(status);
    file_.Abandon();
    return false;
  }
  if (file_.Commit()) return true;
  *error = std::strerror(errno);
  return false;
}

}  // namespace pictures
