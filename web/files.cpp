// Reading and replacing whole files, as every tool does (devices/whole_file.h).
#include "web/files.h"

#include <cerrno>
#include <cstring>

#include "devices/whole_file.h"

namespace web {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  bytes.clear();
  if (whole_file::Read(path.c_str(), [&](const char* piece, size_t length) {
        bytes.append(piece, length);
        return true;
      })) {
    return true;
  }
  reason = std::strerror(errno);
  return false;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& reason) {
  whole_file::Replacement file;
  if (file.Open(path.c_str()) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  reason = std::strerror(errno);
  return false;
}

bool SameFile(const std::string& first, const std::string& second) {
  return whole_file::SameFile(first.c_str(), second.c_str());
}

}  // namespace web
