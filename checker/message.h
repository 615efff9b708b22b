// A warning's text, built in a fixed buffer: plain words, numbers, and script
// text quoted so that every byte can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace checker {

class Message {
 public:
  static constexpr size_t kCapacity = 1024;

  Message& Add(std::string_view text);
  Message& Add(long number);
  // Script bytes in double quotes: code-page-437 glyphs as UTF-8, control
  // bytes as \r, \n, \t or \xNN, at most `limit` bytes and then "...".
  Message& Quote(std::string_view bytes, size_t limit = 60);

  std::string_view View() const { return std::string_view(text_, size_); }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

 private:
  void Put(char byte);
  char text_[kCapacity];
  size_t size_ = 0;
};

}  // namespace checker
