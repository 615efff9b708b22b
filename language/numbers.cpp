// ParseInteger: decimal and "$" hexadecimal numbers, every byte accounted for.
#include "language/numbers.h"

#include "text/bounded_string.h"

namespace language {
namespace {

int HexDigit(uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

ParsedInteger Failure(size_t index) { return ParsedInteger{0, static_cast<int>(index) + 1}; }

}  // namespace

ParsedInteger ParseInteger(std::string_view text) {
  size_t size = text.size();
  size_t i = 0;
  while (i < size && ByteAt(text, i) == ' ') ++i;
  if (i == size) return Failure(size);
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
    if (i == size) return Failure(size);
  }
  uint64_t magnitude = 0;
  if (text[i] == '$') {
    ++i;
    if (i == size) return Failure(size);
    for (; i < size; ++i) {
      int digit = HexDigit(ByteAt(text, i));
      if (digit < 0) return Failure(i);
      magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
      if (magnitude > 0xFFFFFFFFull) return Failure(i);
    }
  } else {
    uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < size; ++i) {
      uint8_t byte = ByteAt(text, i);
      if (byte < '0' || byte > '9') return Failure(i);
      magnitude = magnitude * 10 + (byte - '0');
      if (magnitude > limit) return Failure(i);
    }
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return ParsedInteger{static_cast<int32_t>(bits), 0};
}

}  // namespace language
