// Code page 437: the glyph of each byte, and the byte of a typed character.
#pragma once

#include <cstdint>

namespace glyphs {

struct Utf8Glyph {
  uint8_t length;
  char bytes[3];
};

// The Unicode code point shown for a byte.
uint16_t CodePoint(uint8_t byte);

// The UTF-8 form of that glyph.
const Utf8Glyph& Utf8(uint8_t byte);

// The byte whose glyph is `code_point` (ASCII maps to itself), or -1 when code
// page 437 has no such character.
int ByteForCodePoint(uint32_t code_point);

}  // namespace glyphs
