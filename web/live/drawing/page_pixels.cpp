// The live page's drawing, a WebAssembly module of its own: the page hands it
// the font, the palette and the cells, and takes the 720 x 400 pixels, each
// cell drawn by screen::DrawCell, as vxpic draws it.
#include <cstdint>

#include "screen/cell_drawing.h"
#include "screen/screen.h"

#define VELTRAX_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr int kPageWidth = screen::kColumns * screen::kCellWidth;
constexpr int kPageHeight = screen::kRows * screen::kCellHeight;

uint8_t g_font[256][screen::kCellHeight];        // each byte's glyph, bit 7 the leftmost pixel
uint32_t g_palette[16];                          // each colour's pixel as the canvas stores it
uint8_t g_cells[screen::kRows][screen::kColumns][2];  // byte and attribute
uint32_t g_pixels[kPageHeight][kPageWidth];

}  // namespace

VELTRAX_EXPORT(font) uint8_t* Font() { return &g_font[0][0]; }
VELTRAX_EXPORT(palette) uint32_t* Palette() { return g_palette; }
VELTRAX_EXPORT(cells) uint8_t* Cells() { return &g_cells[0][0][0]; }
VELTRAX_EXPORT(pixels) uint32_t* Pixels() { return &g_pixels[0][0]; }

// Draws the page with the cursor at `cursor_column`, `cursor_row` (1-based)
// in the blinking's phase `blink_shown`; 1 when the other phase looks
// different.
VELTRAX_EXPORT(draw) int32_t Draw(int32_t cursor_column, int32_t cursor_row, int32_t blink_shown,
                                  int32_t bright_backgrounds) {
  bool changes = false;
  for (int row = 0; row < screen::kRows; ++row) {
    for (int column = 0; column < screen::kColumns; ++column) {
      uint8_t byte = g_cells[row][column][0];
      uint8_t attribute = g_cells[row][column][1];
      screen::CellLook look;
      look.cursor = row == cursor_row - 1 && column == cursor_column - 1;
      look.blink_shown = blink_shown != 0;
      look.bright_backgrounds = bright_backgrounds != 0;
      changes = changes || screen::ChangesWithBlink(attribute, look);
      screen::CellPixels cell;
      screen::DrawCell(byte, attribute, g_font[byte], look, cell);
      for (int line = 0; line < screen::kCellHeight; ++line) {
        uint32_t* out = &g_pixels[row * screen::kCellHeight + line][column * screen::kCellWidth];
        for (int x = 0; x < screen::kCellWidth; ++x) out[x] = g_palette[cell[line][x]];
      }
    }
  }
  return changes ? 1 : 0;
}
