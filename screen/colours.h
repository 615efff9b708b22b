// The 16 colours of colour text mode, by number, and how the VGA showed them.
#pragma once

#include <cstdint>

namespace screen {

// Text-mode order: blue is 1 and red 4 (ANSI has them the other way round).
enum Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

inline constexpr uint8_t kBlinkBit = 0x80;
inline constexpr uint8_t kBackgroundMask = 0x70;
inline constexpr uint8_t kForegroundMask = 0x0F;
// The number ~COLOR takes for an attribute's foreground: 16 more when it blinks.
inline constexpr uint8_t ColourNumberOf(uint8_t attribute) {
  return static_cast<uint8_t>((attribute & kForegroundMask) | (attribute & kBlinkBit ? 16 : 0));
}
// Light grey on black: a new screen, and a terminal's own text.
inline constexpr uint8_t kDefaultAttribute = kLightGrey;

struct Rgb {
  uint8_t red, green, blue;
};

// The standard VGA palette: brown is #AA5500, not dark yellow.
inline constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Text-mode colour order to ANSI colour order, and back: it only swaps blue
// with red and cyan with brown.
inline constexpr uint8_t kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace screen
