// Fuzz target: ParseInteger against an independent reading with from_chars,
// and the round trip of every 32-bit value through its decimal and "$" forms.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "language/numbers.h"

namespace {

struct Expected {
  bool ok;
  int32_t value;
};

// Skips leading spaces only, then takes one optional sign and one optional "$". A second sign, a
// trailing space or a number past 64 bits fails in from_chars or leaves characters unread, so the
// text is rejected.
Expected Reference(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return {false, 0};
  bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  std::string_view digits = text.substr(i);
  if (digits.empty()) return {false, 0};
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, hex ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size()) return {false, 0};
  // Decimal stops at the signed range, with one more allowed below zero; hex may fill all 32 bits,
  // so "$FFFFFFFF" reads as -1.
  uint64_t limit = hex ? 0xFFFFFFFFull : negative ? 2147483648ull : 2147483647ull;
  if (magnitude > limit) return {false, 0};
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negated as unsigned, where wrapping is defined: "-2147483648" keeps the bits 0x80000000, and
  // "-$FFFFFFFF" gives 1.
  if (negative) bits = 0u - bits;
  return {true, static_cast<int32_t>(bits)};
}

void Check(bool condition) {
  if (!condition) abort();
}

void CheckText(std::string_view text) {
  language::ParsedInteger parsed = language::ParseInteger(text);
  Expected expected = Reference(text);
  Check(expected.ok == (parsed.error_position == 0));
  if (expected.ok) {
    Check(parsed.value == expected.value);
  } else {
    Check(parsed.value == 0);
    // Positions count from 1, as 0 means success; size() + 1 lies just past the end, so empty text
    // can only report 1.
    Check(parsed.error_position >= 1 && static_cast<size_t>(parsed.error_position) <= text.size() + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text);
  if (size >= 4) {
    int32_t value;
    // Copied because the input bytes may not be aligned for an int32_t.
    std::memcpy(&value, data, 4);
    std::string decimal = std::to_string(value);
    Check(language::ParseInteger(decimal).value == value && language::ParseInteger(decimal).error_position == 0);
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, static_cast<uint32_t>(value), 16);
    (void)error;
    // to_chars writes no terminating null, so `end` bounds the digits; -1 becomes "  $ffffffff".
    std::string dollar = "  $" + std::string(hex, end);
    Check(language::ParseInteger(dollar).value == value && language::ParseInteger(dollar).error_position == 0);
  }
  return 0;
}
