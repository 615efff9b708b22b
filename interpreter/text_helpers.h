// The number reader and the line-centring helper every command shares.
#pragma once

#include <cstdint>
#include <string_view>

namespace interpreter {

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

// Writes `text` (at most 255 bytes) centred on `row` and ends the line. The
// start column is 40 - n/2 truncated toward zero; for 79 or more characters,
// or a row outside the window, the text goes where the cursor stands.
void CenterText(uint8_t row, std::string_view text);

}  // namespace interpreter
