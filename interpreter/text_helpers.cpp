// ParseInteger, the number fields of ~XY and ~SOUND, and CenterText.
#include "interpreter/text_helpers.h"

#include "interpreter/arguments.h"

#include "text/bounded_string.h"
#include "process/console.h"

namespace interpreter {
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

namespace {

ShortNumberField NumberField(std::string_view written) {
  ShortNumberField field{written, BoundedString<5>(written), {}};
  field.number = ParseInteger(field.counted);
  return field;
}

}  // namespace

NumberFieldPair SplitNumberFields(std::string_view argument) {
  size_t comma = FindFirst(argument, ',');
  std::string_view first = comma == 0 ? std::string_view{} : argument.substr(0, comma - 1);
  std::string_view second = comma == 0 ? argument : argument.substr(comma);
  return NumberFieldPair{comma != 0, NumberField(first), NumberField(second)};
}

void CenterText(uint8_t row, std::string_view text) {
  BoundedString<255> line(text);
  int column = (80 - static_cast<int>(line.Size())) / 2;  // C division truncates toward zero
  console::MoveCursor(Low8(column), row);
  console::WriteText(line.View());
  console::WriteNewLine();
}

}  // namespace interpreter
