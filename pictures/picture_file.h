// Writing a picture to its file: into a new file beside it, renamed over the
// old one only once it is whole, so a failed run leaves what was there.
#pragma once

#include <cairo.h>

#include <string>

#include "devices/whole_file.h"

namespace pictures {

class PictureFile {
 public:
  // "-" is standard output. A path that names something other than a regular
  // file (a device, a pipe, a link) is written where it stands.
  bool Open(const std::string& path, std::string* error);
  // Closes it and puts it in place when cairo finished with `status` and every
  // write went through; else removes it, false with the reason.
  bool Commit(cairo_status_t status, std::string* error);

  // For cairo's stream surfaces, with the PictureFile as the closure.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);

 private:
  whole_file::Replacement file_;
  int write_errno_ = 0;
};

}  // namespace pictures
