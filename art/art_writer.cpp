// Writing a screen as art: each row's cells up to its last one that is not a
// blank in light grey, runs of such blanks skipped with CUF, the rows ended
// by CR LF unless the row's last column wrapped to the next already.
#include "art/art_writer.h"

#include "art/canvas.h"
#include "art/sauce.h"
#include "screen/colours.h"

namespace art {
namespace {

using screen::kColumns;
using screen::kRows;

constexpr int kShortestSkip = 4;  // a shorter run of blanks is cheaper written out

// What SGR has set, as a reader of the art keeps it.
struct Pen {
  uint8_t foreground = 7;  // 0-7
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;
};

// The fewest SGR fields from `pen` to `attribute`: 0 first only when bold or
// blinking must end, which nothing else ends in ANSI.SYS.
void UseAttribute(std::string& out, Pen& pen, uint8_t attribute) {
  Pen wanted{static_cast<uint8_t>(attribute & 7), static_cast<uint8_t>(attribute >> 4 & 7), (attribute & 8) != 0,
             (attribute & screen::kBlinkBit) != 0};
  std::string fields;
  auto field = [&](std::string value) { fields += (fields.empty() ? "" : ";") + value; };
  if ((pen.bold && !wanted.bold) || (pen.blink && !wanted.blink)) {
    field("0");
    pen = Pen{};
  }
  if (wanted.bold && !pen.bold) field("1");
  if (wanted.blink && !pen.blink) field("5");
  if (wanted.foreground != pen.foreground) field(std::to_string(30 + screen::kAnsiOrder[wanted.foreground]));
  if (wanted.background != pen.background) field(std::to_string(40 + screen::kAnsiOrder[wanted.background]));
  pen = wanted;
  if (!fields.empty()) out += "\x1b[" + fields + "m";
}

std::string SauceOf(const std::string& title, const std::string& date, size_t size, DataType type, bool ice) {
  SauceFields fields;
  fields.title = title.substr(0, 35);
  fields.date = date;
  fields.file_size = static_cast<uint32_t>(size);
  fields.data_type = type;
  fields.file_type = type == DataType::kBinaryText ? kColumns / 2 : kAnsiFileType;
  fields.width = type == DataType::kBinaryText ? 0 : kColumns;
  fields.height = type == DataType::kBinaryText ? 0 : kRows;
  fields.flags = static_cast<uint8_t>(kNinePixelFlag | (ice ? kIceFlag : 0));
  return FormatSauce(fields);
}

}  // namespace

bool AnsiCannotShow(uint8_t character) {
  return character == 7 || character == 8 || character == 9 || character == 10 || character == 13 ||
         character == kEndOfFile || character == 27;
}

Written WriteAnsi(const Page& page, const std::string& title, const std::string& date) {
  Written written;
  std::string& out = written.bytes;
  out = "\x1b[0m";
  Pen pen;
  for (int row = 0; row < kRows; ++row) {
    int last = -1;
    for (int column = 0; column < kColumns; ++column) {
      if (!IsBlank(page.cells[row][column])) last = column;
    }
    // The last row holds a character, so that the art is 25 rows high.
    if (row == kRows - 1 && last < 0) last = 0;
    for (int column = 0; column <= last;) {
      int run = 0;
      while (column + run < last && IsBlank(page.cells[row][column + run])) ++run;
      if (run >= kShortestSkip) {
        out += "\x1b[" + std::to_string(run) + "C";  // CUF
        column += run;
        continue;
      }
      screen::Cell cell = page.cells[row][column];
      UseAttribute(out, pen, cell.attribute);
      if (AnsiCannotShow(cell.character)) {
        out += ' ';
        ++written.blanked;
      } else {
        out += static_cast<char>(cell.character);
      }
      ++column;
    }
    // A row written to its 80th column has gone on to the next by itself.
    if (row < kRows - 1 && last < kColumns - 1) out += "\r\n";
  }
  size_t size = out.size();
  out += SauceOf(title, date, size, DataType::kCharacter, page.ice);
  return written;
}

Written WriteBin(const Page& page, const std::string& title, const std::string& date) {
  Written written;
  std::string& out = written.bytes;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      out += static_cast<char>(page.cells[row][column].character);
      out += static_cast<char>(page.cells[row][column].attribute);
    }
  }
  size_t size = out.size();
  out += SauceOf(title, date, size, DataType::kBinaryText, page.ice);
  return written;
}

}  // namespace art
