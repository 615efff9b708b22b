// ansilove as the reference drawing of art: its picture read back, and its
// cells held to the cells of a screen, each drawn in ansilove's own font (its
// glyphs read from its picture of every code), so that the two fonts' designs
// never count, only each cell's character and colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/cells.h"

namespace vxtest {

// The VGA palette, written out here so that pictures and cells are held to
// the hardware's colours rather than to the program's own table.
inline constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture ReadPng(const std::string& path);

// ansilove's picture of `file` in `directory`, drawn with `options` (say
// {"-b", "9"}); an empty picture, and the reason in `error`, when it fails.
Picture Ansilove(const std::string& directory, const std::string& file, const std::vector<std::string>& options,
                 std::string* error);

// How ansilove draws the blink bit: not at all (blinking text in its visible
// phase), as a bright background (iCE colours, and XBin always), or, in a
// .BIN drawn without iCE colours, as a bright background of black alone (its
// test of the background is "above 8" where it means "8 or above").
enum class BlinkBit { kBlinks, kBright, kBrightOnBlack };

// Where `rows` (the screen's cells, row after row) differ from the cells of
// ansilove's picture, its cells `cell_width` pixels wide: "" when every cell
// shows the same character and attribute; else the count and the first few.
// Only the first 80 columns of the picture count, and rows below it must be blank.
std::string CellDifferences(const Picture& theirs, const std::vector<CellRow>& rows, int cell_width, BlinkBit blink);

}  // namespace vxtest
