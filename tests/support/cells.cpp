// The dump's rows are UTF-8, its attributes two hex digits a cell.
#include "tests/support/cells.h"

#include <cstdio>

#include "text/glyphs.h"

namespace vxtest {

std::vector<uint8_t> Cp437Bytes(const std::string& utf8) {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at < utf8.size();) {
    uint8_t lead = static_cast<uint8_t>(utf8[at]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) code_point = code_point << 6 | (static_cast<uint8_t>(utf8[at + i]) & 0x3F);
    at += static_cast<size_t>(length);
    int byte = glyphs::ByteForCodePoint(code_point);
    bytes.push_back(static_cast<uint8_t>(byte < 0 ? '?' : byte));
  }
  return bytes;
}

CellRow CellsOf(const Screen& screen, int row) {
  CellRow cells;
  for (uint8_t byte : Cp437Bytes(screen.rows[static_cast<size_t>(row - 1)])) {
    if (cells.size() == 80) break;
    cells.push_back(screen::Cell{byte, screen.Attribute(static_cast<int>(cells.size()) + 1, row)});
  }
  return cells;
}

std::string DumpOf(const std::vector<CellRow>& rows, bool bright, int cursor_column, int cursor_row) {
  std::string dump;
  for (const CellRow& row : rows) {
    for (screen::Cell cell : row) {
      const glyphs::Utf8Glyph& glyph = glyphs::Utf8(cell.character);
      dump.append(glyph.bytes, glyph.length);
    }
    dump += '\n';
  }
  char hex[3];
  for (const CellRow& row : rows) {
    for (screen::Cell cell : row) {
      std::snprintf(hex, sizeof hex, "%02x", cell.attribute);
      dump += hex;
    }
    dump += '\n';
  }
  return dump + "cursor " + std::to_string(cursor_column) + " " + std::to_string(cursor_row) + "\n" +
         (bright ? "bright backgrounds\n" : "");
}

std::vector<CellRow> EveryCodeScreen() {
  std::vector<CellRow> rows(25, CellRow(80));
  for (int i = 0; i < 25 * 80; ++i) {
    rows[static_cast<size_t>(i / 80)][static_cast<size_t>(i % 80)] =
        screen::Cell{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37 + i / 256)};
  }
  return rows;
}

}  // namespace vxtest
