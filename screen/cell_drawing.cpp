// The pixels of one cell: pure, so that every picture of the screen is this one.
#include "screen/cell_drawing.h"

#include "screen/colours.h"

namespace screen {
namespace {

// The scan lines of the cursor in the VGA's default shape for 16-line cells.
constexpr int kCursorTop = 13;
constexpr int kCursorBottom = 14;

// The codes whose ninth column repeats the eighth (the VGA's line graphics);
// every other code has background there.
constexpr bool RepeatsEighthColumn(uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

}  // namespace

CellColours ColoursOf(uint8_t attribute, bool bright_backgrounds) {
  auto foreground = static_cast<uint8_t>(attribute & kForegroundMask);
  if (bright_backgrounds) return CellColours{foreground, static_cast<uint8_t>(attribute >> 4), false};
  return CellColours{foreground, static_cast<uint8_t>((attribute & kBackgroundMask) >> 4),
                     (attribute & kBlinkBit) != 0};
}

bool ChangesWithBlink(uint8_t attribute, const CellLook& look) {
  CellColours colours = ColoursOf(attribute, look.bright_backgrounds);
  return colours.foreground != colours.background && (colours.blinks || look.cursor);
}

void DrawCell(uint8_t byte, uint8_t attribute, const uint8_t glyph[kCellHeight], const CellLook& look,
              CellPixels out) {
  CellColours colours = ColoursOf(attribute, look.bright_backgrounds);
  bool shows = colours.foreground != colours.background;
  bool glyph_shows = shows && (look.blink_shown || !colours.blinks);
  bool cursor_shows = shows && look.cursor && look.blink_shown;
  for (int line = 0; line < kCellHeight; ++line) {
    int bits = 0;
    if (glyph_shows) {
      bits = glyph[line] << 1;
      if (RepeatsEighthColumn(byte)) bits |= bits >> 1 & 1;
    }
    if (cursor_shows && line >= kCursorTop && line <= kCursorBottom) bits = 0x1FF;
    for (int x = 0; x < kCellWidth; ++x) {
      out[line][x] = (bits >> (kCellWidth - 1 - x) & 1) != 0 ? colours.foreground : colours.background;
    }
  }
}

}  // namespace screen
