// Buffered output to one file descriptor, and the escapes of JSON and URIs.
#include "checker/output.h"

#include "os/os.h"
#include "text/bounded_string.h"
#include "text/utf8.h"

namespace checker {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

void Output::Add(std::string_view text) {
  for (char byte : text) Put(byte);
}

void Output::Add(long number) {
  char digits[24];
  Add(std::string_view(digits, FormatDecimal(number, digits)));
}

void Output::AddJsonString(std::string_view bytes) {
  Put('"');
  for (size_t i = 0; i < bytes.size();) {
    uint8_t byte = ByteAt(bytes, i);
    if (byte == '"' || byte == '\\') {
      Put('\\');
      Put(static_cast<char>(byte));
    } else if (byte == '\n') {
      Add("\\n");
    } else if (byte == '\r') {
      Add("\\r");
    } else if (byte == '\t') {
      Add("\\t");
    } else if (byte < 0x20 || byte == 0x7F) {
      Add("\\u00");
      Put(kHex[byte >> 4]);
      Put(kHex[byte & 15]);
    } else if (byte >= 0x80) {
      size_t length = utf8::CharacterLength(bytes, i);
      if (length == 0) {
        Add("\\uFFFD");
        ++i;
        continue;
      }
      Add(bytes.substr(i, length));
      i += length;
      continue;
    } else {
      Put(static_cast<char>(byte));
    }
    ++i;
  }
  Put('"');
}

void Output::AddUriPath(std::string_view path) {
  for (size_t i = 0; i < path.size(); ++i) {
    uint8_t byte = ByteAt(path, i);
    bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    if (kept) {
      Put(static_cast<char>(byte));
    } else {
      Put('%');
      Put(kHex[byte >> 4]);
      Put(kHex[byte & 15]);
    }
  }
}

void Output::Flush() {
  os::WriteAll(fd_, buffer_, size_);
  size_ = 0;
}

}  // namespace checker
