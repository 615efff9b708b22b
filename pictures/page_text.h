// The page's text, written into a PDF in the console font's own glyphs: a
// cairo user font made from the PSF glyphs, which cairo embeds as a Type 3
// font with a ToUnicode map, so that a reader searches, selects and copies
// the screen's text and a viewer that redraws a selection draws VGA glyphs.
#pragma once

#include <cairo.h>

#include "fonts/psf_font.h"
#include "pictures/dump_reader.h"

namespace pictures {

class TextFont {
 public:
  // `font` must outlive every surface the text is written on.
  explicit TextFont(const fonts::Font& font);
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;
  ~TextFont();

  cairo_font_face_t* Face() const { return face_; }

 private:
  cairo_font_face_t* face_;
};

// Writes each row's text up to its last glyph that shows, a glyph at each
// cell, in the cell's background colour: drawn over the backgrounds and under
// the glyphs' pixels, it leaves the picture as it was. A cell whose glyph is
// in its own background colour, and so not seen, is a blank.
void WritePageText(cairo_t* cairo, const ScreenDump& screen, const TextFont& font);

}  // namespace pictures
