// One cell as the VGA's 720 x 400 text mode showed it: the one drawing of a
// cell, for vxpic's pictures and the live page's canvas alike.
#pragma once

#include <cstdint>

namespace screen {

// A cell is 9 x 16 pixels; the font gives 8 of the 9 columns.
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// What decides a cell's look besides its byte and attribute.
struct CellLook {
  bool cursor = false;              // the cursor stands in the cell
  bool blink_shown = true;          // the blinking's phase in which blinking text and the cursor show
  bool bright_backgrounds = false;  // bit 7 is a background's brightness, nothing blinks (the VGA's blink disabled)
};

struct CellColours {
  uint8_t foreground;  // 0-15
  uint8_t background;  // 0-7, or 0-15 with bright backgrounds
  bool blinks;         // the glyph shows only in the blinking's visible phase
};

CellColours ColoursOf(uint8_t attribute, bool bright_backgrounds);

// Whether the cell looks different in the blinking's two phases.
bool ChangesWithBlink(uint8_t attribute, const CellLook& look);

// The colour numbers of a cell's pixels, top line first, leftmost first.
using CellPixels = uint8_t[kCellHeight][kCellWidth];

// Draws `byte` in `attribute` from its glyph's 16 lines (bit 7 the leftmost
// pixel): the ninth column of 0xC0-0xDF repeats the eighth so that lines
// join, a glyph in its own background shows nothing, the cursor is the
// VGA's default underline in the glyph's colour.
void DrawCell(uint8_t byte, uint8_t attribute, const uint8_t glyph[kCellHeight], const CellLook& look,
              CellPixels out);

}  // namespace screen
