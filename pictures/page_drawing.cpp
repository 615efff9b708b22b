// Drawing the page as few rectangles as cover it, one filled path per colour,
// so that vector pictures stay small and show no seams inside a colour.
#include "pictures/page_drawing.h"

#include <cstddef>
#include <vector>

#include "pictures/page_text.h"
#include "screen/colours.h"

namespace pictures {
namespace {

constexpr int8_t kNothing = -1;

struct Rectangle {
  int x;
  int y;
  int width;
  int height;
  int8_t colour;
};

// Covers every colour of a grid of colour numbers with rectangles: the longest
// runs along each line, each run carried down while the lines below hold the
// same run.
std::vector<Rectangle> CoverGrid(const std::vector<int8_t>& grid, int width, int height) {
  std::vector<Rectangle> done;
  std::vector<Rectangle> open;  // ending on the line above, sorted by x
  std::vector<Rectangle> next;
  for (int y = 0; y < height; ++y) {
    next.clear();
    const int8_t* line = grid.data() + static_cast<size_t>(y) * width;
    size_t above = 0;
    for (int x = 0; x < width;) {
      int8_t colour = line[x];
      int end = x + 1;
      while (end < width && line[end] == colour) ++end;
      if (colour != kNothing) {
        while (above < open.size() && open[above].x < x) done.push_back(open[above++]);
        if (above < open.size() && open[above].x == x && open[above].width == end - x &&
            open[above].colour == colour) {
          Rectangle grown = open[above++];
          ++grown.height;
          next.push_back(grown);
        } else {
          next.push_back(Rectangle{x, y, end - x, 1, colour});
        }
      }
      x = end;
    }
    while (above < open.size()) done.push_back(open[above++]);
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

void FillColours(cairo_t* cairo, const std::vector<Rectangle>& rectangles, int scale_x, int scale_y) {
  for (int colour = 0; colour < 16; ++colour) {
    bool any = false;
    cairo_new_path(cairo);
    for (const Rectangle& rectangle : rectangles) {
      if (rectangle.colour != colour) continue;
      cairo_rectangle(cairo, rectangle.x * scale_x, rectangle.y * scale_y, rectangle.width * scale_x,
                      rectangle.height * scale_y);
      any = true;
    }
    if (!any) continue;
    const screen::Rgb& rgb = screen::kVgaPalette[colour];
    cairo_set_source_rgb(cairo, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
    cairo_fill(cairo);
  }
}

}  // namespace

void DrawPage(cairo_t* cairo, const ScreenDump& screen, const fonts::Font& font, bool show_cursor, const TextFont* text) {
  std::vector<int8_t> backgrounds(static_cast<size_t>(kColumns) * kRows);
  std::vector<int8_t> pixels(static_cast<size_t>(kPageWidth) * kPageHeight, kNothing);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      uint8_t byte = screen.bytes[row][column];
      uint8_t attribute = screen.attributes[row][column];
      ::screen::CellLook look;
      look.bright_backgrounds = screen.bright_backgrounds;
      look.cursor = show_cursor && row == screen.cursor_row - 1 && column == screen.cursor_column - 1;
      ::screen::CellPixels cell;
      ::screen::DrawCell(byte, attribute, font.rows[byte], look, cell);
      // The backgrounds are covered cell by cell, the rest pixel by pixel.
      uint8_t background = ::screen::ColoursOf(attribute, look.bright_backgrounds).background;
      backgrounds[static_cast<size_t>(row) * kColumns + column] = static_cast<int8_t>(background);
      for (int line = 0; line < kCellHeight; ++line) {
        int8_t* out = pixels.data() + static_cast<size_t>(row * kCellHeight + line) * kPageWidth + column * kCellWidth;
        for (int x = 0; x < kCellWidth; ++x) {
          if (cell[line][x] != background) out[x] = static_cast<int8_t>(cell[line][x]);
        }
      }
    }
  }
  FillColours(cairo, CoverGrid(backgrounds, kColumns, kRows), kCellWidth, kCellHeight);
  if (text != nullptr) WritePageText(cairo, screen, *text);
  FillColours(cairo, CoverGrid(pixels, kPageWidth, kPageHeight), 1, 1);
}

}  // namespace pictures
