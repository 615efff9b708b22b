// PC console fonts in PSF 1 and PSF 2 form, gzip-compressed or plain: the
// 8 x 16 glyph of every code-page-437 byte.
#pragma once

#include <cstdint>
#include <string>

namespace fonts {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kGlyphCount = 256;

// Debian's console font whose 256 glyphs are code page 437, each code at its
// own position, and the package that ships it.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* kDefaultFontPackage = "console-data";

struct Font {
  uint8_t rows[kGlyphCount][kGlyphHeight];  // per byte, top row first; bit 7 is the left pixel
};

struct FontError {
  std::string reason;
  bool missing = false;  // the file is not there at all
};

// Reads the font at `path`. A font with a Unicode table gives each byte the
// glyph listed for that byte's code point, so a font in another order serves
// too, and must list all of code page 437; one without is taken as code page
// 437 in order.
bool LoadFont(const char* path, Font* font, FontError* error);

}  // namespace fonts
