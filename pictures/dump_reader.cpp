// Reading a screen dump back: each glyph to its code-page-437 byte.
#include "pictures/dump_reader.h"

#include <cstdio>

#include "screen/dump_writer.h"
#include "text/glyphs.h"

namespace pictures {
namespace {

constexpr int kCursorLine = 2 * kRows + 1;

bool Fail(DumpError* error, int line, const char* format, long a = 0, long b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  error->line = line;
  error->reason = text;
  return false;
}

// Decodes one UTF-8 character at `*at`; -1 when the bytes there are not one.
long NextCodePoint(std::string_view text, size_t* at) {
  uint8_t lead = static_cast<uint8_t>(text[*at]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + length > text.size()) return -1;
  long value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(text[*at + i]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms are refused, so that each glyph has a single spelling.
  static constexpr long kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length]) return -1;
  *at += length;
  return value;
}

bool ParseGlyphRow(std::string_view line, int number, uint8_t* bytes, DumpError* error) {
  size_t at = 0;
  int column = 0;
  while (at < line.size()) {
    long code_point = NextCodePoint(line, &at);
    if (code_point < 0) return Fail(error, number, "not UTF-8 text (after %ld glyphs)", column);
    // The dump shows every byte as a visible glyph, so a control character
    // cannot stand for one.
    int byte = code_point < 0x20 || code_point == 0x7F ? -1 : glyphs::ByteForCodePoint(static_cast<uint32_t>(code_point));
    if (byte < 0) {
      return Fail(error, number, "U+%04lX at column %ld is no glyph of code page 437", code_point, column + 1);
    }
    if (column == kColumns) return Fail(error, number, "more than 80 glyphs");
    bytes[column++] = static_cast<uint8_t>(byte);
  }
  if (column != kColumns) return Fail(error, number, "%ld glyphs, not 80", column);
  return true;
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

bool ParseAttributeRow(std::string_view line, int number, uint8_t* attributes, DumpError* error) {
  if (line.size() != 2 * kColumns) {
    return Fail(error, number, "%ld characters, not the 160 hex digits of a row of attributes", static_cast<long>(line.size()));
  }
  for (int column = 0; column < kColumns; ++column) {
    int high = HexValue(line[2 * column]);
    int low = HexValue(line[2 * column + 1]);
    if (high < 0 || low < 0) {
      return Fail(error, number, "the attribute of column %ld is not two hex digits", column + 1);
    }
    attributes[column] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

// A decimal number from `*at` to the next blank or the end, within [low, high].
bool ParseNumber(std::string_view line, size_t* at, long low, long high, long* value) {
  size_t start = *at;
  long number = 0;
  while (*at < line.size() && line[*at] >= '0' && line[*at] <= '9' && *at - start < 4) {
    number = number * 10 + (line[*at] - '0');
    ++*at;
  }
  if (*at == start || (*at < line.size() && line[*at] != ' ')) return false;
  *value = number;
  return number >= low && number <= high;
}

bool ParseCursor(std::string_view line, ScreenDump* screen, DumpError* error) {
  constexpr std::string_view kWord = "cursor ";
  size_t at = kWord.size();
  long column = 0;
  long row = 0;
  if (line.substr(0, kWord.size()) != kWord || !ParseNumber(line, &at, 1, kColumns, &column) || at >= line.size() ||
      !ParseNumber(line, &++at, 1, kRows, &row) || at != line.size()) {
    return Fail(error, kCursorLine, "not \"cursor COLUMN ROW\" with a column of 1 to 80 and a row of 1 to 25");
  }
  screen->cursor_column = static_cast<int>(column);
  screen->cursor_row = static_cast<int>(row);
  return true;
}

}  // namespace

bool ParseScreenDump(std::string_view text, ScreenDump* screen, DumpError* error) {
  size_t start = 0;
  for (int number = 1; number <= kCursorLine; ++number) {
    if (start >= text.size()) {
      return Fail(error, number, number <= kRows ? "the dump ends before its 25 rows of glyphs"
                                 : number < kCursorLine ? "the dump ends before its 25 rows of attributes"
                                                        : "the dump ends before its cursor line");
    }
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    bool good = number <= kRows ? ParseGlyphRow(line, number, screen->bytes[number - 1], error)
                : number < kCursorLine
                    ? ParseAttributeRow(line, number, screen->attributes[number - kRows - 1], error)
                    : ParseCursor(line, screen, error);
    if (!good) return false;
  }
  screen->bright_backgrounds = false;
  std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
  if (rest.ends_with('\n') && rest.substr(0, rest.size() - 1) == screen::kBrightBackgroundsLine) {
    screen->bright_backgrounds = true;
    return true;
  }
  if (!rest.empty()) return Fail(error, kCursorLine + 1, "more text after the cursor line");
  return true;
}

}  // namespace pictures
