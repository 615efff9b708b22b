// A glyph of the text font is the whole cell, nine pixels by sixteen, drawn in
// units of the page's pixels: at a font size of 16 a pixel is a sixteenth of
// the em, and the em is a cell's height, as in a font made for the screen.
#include "pictures/page_text.h"

#include <string>
#include <vector>

#include "pictures/page_drawing.h"
#include "screen/colours.h"
#include "text/glyphs.h"

namespace pictures {
namespace {

constexpr double kFontSize = kCellHeight;
constexpr double kPixel = 1 / kFontSize;
// The scan lines above the baseline: the letters of the console fonts stand
// on line 12, their descenders below it.
constexpr int kAscent = 12;

// Text that shows, even in the colour it stands on, would change the pixels
// that a viewer smooths along the edges of the cells; nearly clear, it
// changes none by more than two levels of 255, and it is still drawn, which
// text of no opacity would not be (cairo leaves it out). PDF's own invisible
// text, rendering mode 3, is not open to cairo.
constexpr double kTextOpacity = 0.004;

const cairo_user_data_key_t kFontKey = {};

cairo_status_t InitialiseFont(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  extents->ascent = kAscent * kPixel;
  extents->descent = (kCellHeight - kAscent) * kPixel;
  extents->height = kCellHeight * kPixel;
  extents->max_x_advance = kCellWidth * kPixel;
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

// The glyph's pixels as the page shows them, a rectangle for each run along a
// scan line; cairo takes the ink extents from the drawing.
cairo_status_t RenderGlyph(cairo_scaled_font_t* scaled_font, unsigned long glyph, cairo_t* cairo,
                           cairo_text_extents_t* extents) {
  const fonts::Font* font =
      static_cast<const fonts::Font*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled_font), &kFontKey));
  if (font == nullptr || glyph >= fonts::kGlyphCount) return CAIRO_STATUS_USER_FONT_ERROR;
  // The glyph's pixels are the foreground's of a cell of white on black.
  constexpr uint8_t kInk = ::screen::kWhite;
  ::screen::CellPixels cell;
  ::screen::DrawCell(static_cast<uint8_t>(glyph), kInk, font->rows[glyph], ::screen::CellLook{}, cell);
  for (int line = 0; line < kCellHeight; ++line) {
    auto set = [&cell, line](int x) { return cell[line][x] == kInk; };
    for (int x = 0; x < kCellWidth;) {
      if (!set(x)) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < kCellWidth && set(end)) ++end;
      cairo_rectangle(cairo, x * kPixel, (line - kAscent) * kPixel, (end - x) * kPixel, kPixel);
      x = end;
    }
  }
  cairo_fill(cairo);
  extents->x_advance = kCellWidth * kPixel;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

TextFont::TextFont(const fonts::Font& font) : face_(cairo_user_font_face_create()) {
  cairo_user_font_face_set_init_func(face_, InitialiseFont);
  cairo_user_font_face_set_render_glyph_func(face_, RenderGlyph);
  // Cairo only reads the font through this pointer, never writes it.
  cairo_font_face_set_user_data(face_, &kFontKey, const_cast<fonts::Font*>(&font), nullptr);
}

TextFont::~TextFont() { cairo_font_face_destroy(face_); }

void WritePageText(cairo_t* cairo, const ScreenDump& screen, const TextFont& font) {
  cairo_save(cairo);
  cairo_set_font_face(cairo, font.Face());
  cairo_set_font_size(cairo, kFontSize);
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    uint8_t shown[kColumns];
    int backgrounds[kColumns];
    int end = 0;
    for (int column = 0; column < kColumns; ++column) {
      uint8_t attribute = screen.attributes[row][column];
      backgrounds[column] = (attribute & ::screen::kBackgroundMask) >> 4;
      bool seen = (attribute & ::screen::kForegroundMask) != backgrounds[column];
      shown[column] = seen ? screen.bytes[row][column] : ' ';
      if (glyphs::CodePoint(shown[column]) != ' ') end = column + 1;
    }
    // A run of cells of one background at a time, left to right, so that
    // each row reads in order.
    for (int start = 0; start < end;) {
      int stop = start + 1;
      while (stop < end && backgrounds[stop] == backgrounds[start]) ++stop;
      glyphs.clear();
      clusters.clear();
      text.clear();
      for (int column = start; column < stop; ++column) {
        glyphs.push_back(cairo_glyph_t{shown[column], static_cast<double>(column * kCellWidth),
                                       static_cast<double>(row * kCellHeight + kAscent)});
        const glyphs::Utf8Glyph& glyph = glyphs::Utf8(shown[column]);
        text.append(glyph.bytes, glyph.length);
        clusters.push_back(cairo_text_cluster_t{glyph.length, 1});
      }
      const ::screen::Rgb& rgb = ::screen::kVgaPalette[backgrounds[start]];
      cairo_set_source_rgba(cairo, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0, kTextOpacity);
      cairo_show_text_glyphs(cairo, text.data(), static_cast<int>(text.size()), glyphs.data(),
                             static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                             static_cast<cairo_text_cluster_flags_t>(0));
      start = stop;
    }
  }
  cairo_restore(cairo);
}

}  // namespace pictures
