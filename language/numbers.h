// The number reader every command shares, and the cuts its callers make.
#pragma once

#include <cstdint>
#include <string_view>

namespace language {

struct ParsedInteger {
  int32_t value;       // 0 on failure
  int error_position;  // 0 on success, else the 1-based position of the first byte not accepted
};

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal
// digits, to the end of the text. Decimal values lie in the signed 32-bit
// range; hexadecimal ones may use all 32 bits.
ParsedInteger ParseInteger(std::string_view text);

// Callers keep 16 bits of a number, and hand 8 bits to byte parameters.
inline int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF); }
inline uint8_t Low8(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF); }

}  // namespace language
