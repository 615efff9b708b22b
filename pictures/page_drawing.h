// The text page as VGA hardware showed it, drawn with cairo: the same
// drawing for PNG, SVG and PDF surfaces, a PDF's also carrying the text.
#pragma once

#include <cairo.h>

#include "fonts/psf_font.h"
#include "pictures/dump_reader.h"
#include "screen/cell_drawing.h"

namespace pictures {

using screen::kCellHeight;
using screen::kCellWidth;
inline constexpr int kPageWidth = kColumns * kCellWidth;
inline constexpr int kPageHeight = kRows * kCellHeight;
// The 720 x 400 mode filled a 4:3 screen, so its pixels were taller than wide.
inline constexpr int kAspectPageHeight = kPageWidth * 3 / 4;

class TextFont;

// Draws the page in user units of one pixel, 720 x 400 from the origin, each
// cell as screen::DrawCell draws it; the caller's transform scales it. The
// cursor, when asked for, and blinking text are drawn in their visible phase. With `text`,
// the page's text is written too, in that font (see page_text.h).
void DrawPage(cairo_t* cairo, const ScreenDump& screen, const fonts::Font& font, bool show_cursor,
              const TextFont* text = nullptr);

}  // namespace pictures
