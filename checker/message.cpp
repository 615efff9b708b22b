// Building warning texts.
#include "checker/message.h"

#include "text/bounded_string.h"
#include "text/glyphs.h"

namespace checker {

// Warning texts grow byte by byte in a fixed buffer, and each way of adding ends in Put, which
// drops a byte that no longer fits, so a long message is cut off and not refused. The public
// adding methods return the message itself, so calls can be chained.
void Message::Put(char byte) {
  if (size_ < kCapacity) text_[size_++] = byte;
}

Message& Message::Add(std::string_view text) {
  for (char byte : text) Put(byte);
  return *this;
}

Message& Message::Add(long number) {
  char digits[24];
  size_t length = FormatDecimal(number, digits);
  return Add(std::string_view(digits, length));
}

Message& Message::Quote(std::string_view bytes, size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  Put('"');
  // The limit counts script bytes, not what they grow to: byte 27 is one of them but is written as
  // the four characters \x1b.
  size_t shown = bytes.size() < limit ? bytes.size() : limit;
  for (size_t i = 0; i < shown; ++i) {
    uint8_t byte = ByteAt(bytes, i);
    if (byte == '"' || byte == '\\') {
      Put('\\');
      Put(static_cast<char>(byte));
    } else if (byte == 13) {
      Add("\\r");
    } else if (byte == 10) {
      Add("\\n");
    } else if (byte == 9) {
      Add("\\t");
    } else if (byte < 32 || byte == 127) {
      Add("\\x");
      Put(kHex[byte >> 4]);
      Put(kHex[byte & 15]);
    } else if (byte < 127) {
      Put(static_cast<char>(byte));
    } else {
      const glyphs::Utf8Glyph& glyph = glyphs::Utf8(byte);
      Add(std::string_view(glyph.bytes, glyph.length));
    }
  }
  if (shown < bytes.size()) Add("...");
  Put('"');
  return *this;
}

}  // namespace checker
