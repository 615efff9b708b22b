// What vxcheck writes, in large pieces: plain text, numbers, and the JSON
// strings and URIs that its JSON and SARIF forms are made of.
#pragma once

#include <cstddef>
#include <string_view>

namespace checker {

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  void Add(std::string_view text);
  void Add(long number);
  // A JSON string of `bytes`, quotes included: every control byte escaped,
  // UTF-8 kept, and each byte that is no UTF-8 written as U+FFFD.
  void AddJsonString(std::string_view bytes);
  // A path as the path of a URI: every byte but letters, digits, "-", ".",
  // "_", "~" and "/" percent-encoded, so that any file name survives.
  void AddUriPath(std::string_view path);
  void Flush();

 private:
  void Put(char byte) {
    if (size_ == sizeof buffer_) Flush();
    buffer_[size_++] = byte;
  }
  int fd_;
  char buffer_[8192];
  size_t size_ = 0;
};

}  // namespace checker
