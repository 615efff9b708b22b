// Formatting the screen dump.
#include "screen/dump_writer.h"

#include <cstring>

#include "text/bounded_string.h"
#include "text/glyphs.h"

namespace screen {

int FormatScreenDump(const Screen& screen, char* out) {
  static const char kHex[] = "0123456789abcdef";
  int length = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const glyphs::Utf8Glyph& glyph = glyphs::Utf8(screen.cells[row][column].character);
      for (int i = 0; i < glyph.length; ++i) out[length++] = glyph.bytes[i];
    }
    out[length++] = '\n';
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      uint8_t attribute = screen.cells[row][column].attribute;
      out[length++] = kHex[attribute >> 4];
      out[length++] = kHex[attribute & 15];
    }
    out[length++] = '\n';
  }
  const char kCursor[] = "cursor ";
  std::memcpy(out + length, kCursor, sizeof kCursor - 1);
  length += sizeof kCursor - 1;
  length += static_cast<int>(FormatDecimal(screen.cursor_column, out + length));
  out[length++] = ' ';
  length += static_cast<int>(FormatDecimal(screen.cursor_row, out + length));
  out[length++] = '\n';
  // Only then: every dump of a screen without them stays as it always was.
  if (screen.bright_backgrounds) {
    std::memcpy(out + length, kBrightBackgroundsLine, sizeof kBrightBackgroundsLine - 1);
    length += sizeof kBrightBackgroundsLine - 1;
    out[length++] = '\n';
  }
  return length;
}

}  // namespace screen
