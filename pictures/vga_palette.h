// The 16 colours of the VGA text modes, as the hardware's default palette
// shows them; shared by everything that draws or compares a text page.
#pragma once

#include <cstdint>

namespace vga {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

inline constexpr int kColourCount = 16;

// Indexed by the attribute's colour number; brown is the dimmed yellow the
// hardware made of colour 6, not dark yellow.
inline constexpr Rgb kPalette[kColourCount] = {
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
};

// The colours of an attribute byte: foreground in the low nibble, background
// in bits 4-6; bit 7, blink, is shown in its visible phase and so changes
// neither.
constexpr int Foreground(uint8_t attribute) { return attribute & 0x0F; }
constexpr int Background(uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool Blinks(uint8_t attribute) { return (attribute & 0x80) != 0; }

}  // namespace vga
