// The text page as VGA hardware showed it, drawn with cairo: the same
// drawing for PNG, SVG and PDF surfaces, a PDF's also carrying the text.
#pragma once

#include <cairo.h>

#include "fonts/psf_font.h"
#include "pictures/dump_reader.h"

namespace pictures {

// A cell is 9 x 16 pixels, as in the VGA's 720 x 400 text mode.
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kPageWidth = kColumns * kCellWidth;
inline constexpr int kPageHeight = kRows * kCellHeight;
// The 720 x 400 mode filled a 4:3 screen, so its pixels were taller than wide.
inline constexpr int kAspectPageHeight = kPageWidth * 3 / 4;

// The codes whose 9th pixel column repeats the 8th, so that line-drawing
// characters join; every other code has background there.
constexpr bool RepeatsEighthColumn(uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

// The nine pixels of scan line `line` of the cell showing `byte`, the
// leftmost in bit 8.
inline int CellLine(const fonts::Font& font, uint8_t byte, int line) {
  int bits = font.rows[byte][line] << 1;
  if (RepeatsEighthColumn(byte)) bits |= bits >> 1 & 1;
  return bits;
}

class TextFont;

// Draws the page in user units of one pixel, 720 x 400 from the origin; the
// caller's transform scales it. The cursor, when asked for, is drawn in its
// visible phase as the underline of the VGA's default shape. With `text`,
// the page's text is written too, in that font (see page_text.h).
void DrawPage(cairo_t* cairo, const ScreenDump& screen, const fonts::Font& font, bool show_cursor,
              const TextFont* text = nullptr);

}  // namespace pictures
