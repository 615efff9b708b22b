// Drawing a page cell by cell as the interpreter will: the cursor and the
// colours followed as they go, so that each cell costs only what changes.
#include "textconv/art_script.h"

#include <string>

#include "art/canvas.h"
#include "screen/colours.h"

namespace textconv {
namespace {

using screen::Cell;
using screen::kColumns;
using screen::kRows;

constexpr uint8_t kBlankAttribute = art::kBlankCell.attribute;
constexpr std::string_view kPageStart = "~BCOLOR0~~COLOR7~~CLEAR~";  // every cell blank in light grey on black
constexpr std::string_view kWait = "~+KEY~";
constexpr std::string_view kEnd = "~+END~";  // no closing screen after a drawn screen another script shows
// The most a row can take: each cell moved to, coloured and drawn by commands.
constexpr size_t kRowRoom = kColumns * (9 + 9 + 10 + 11 + 2) + 16;
// What a part must keep free after a row: the wait, and the start of the next part.
constexpr size_t kEndRoom = kWait.size() + kLongestDoNext + kEnd.size() + 2 + kPageStart.size() + 8;
constexpr int kLongestSpaces = 4;     // blanks written, not moved over with ~XY
constexpr int kLongestLineFeeds = 3;  // rows gone down by line ends in the literal text

// Codes the literal text would act on, and the last cell, whose write would scroll.
bool NeedsGlyph(Cell cell, int column, int row) {
  return screen::IsControlAction(cell.character) || (column == kColumns && row == kRows);
}

class ArtWriter {
 public:
  explicit ArtWriter(devices::TextFileHandle* part) : part_(part) {}

  size_t Size() const { return size_ + pending_.size(); }

  // A part begins: nothing known of the cursor or the colours. Its second
  // line says what the art is, words that show nothing either.
  void Begin(devices::TextFileHandle* part, bool ice, std::string_view about) {
    part_ = part;
    size_ = 0;
    literal_open_ = false;
    column_ = 0;
    row_ = 0;
    attribute_ = -1;
    Command(kArtOpeningLine);
    LineEnd();
    for (char byte : about) {
      bool acts = byte == '#' || byte == '^' || byte == '~' || byte == '@' || static_cast<uint8_t>(byte) < 32;
      pending_ += acts ? ' ' : byte;
    }
    LineEnd();
    Command(ice ? "~+ICE~" : "~+BLINK~");
  }

  void ClearPage() {
    Command(kPageStart);
    attribute_ = kBlankAttribute;
    column_ = 1;
    row_ = 1;
  }

  void Command(std::string_view text) {
    if (literal_open_) pending_ += '#';
    literal_open_ = false;
    pending_ += text;
  }

  void LineEnd() {
    if (literal_open_) pending_ += '#';
    literal_open_ = false;
    pending_ += "\r\n";
  }

  void Put(int column, int row, Cell cell) {
    MoveTo(column, row);
    UseAttribute(cell.attribute);
    if (NeedsGlyph(cell, column, row)) {
      Command("~+GLYPH" + std::to_string(cell.character) + "~");
      if (column_ < kColumns) ++column_;  // on column 80 it stays
      return;
    }
    std::string_view ascii = ShownMark(cell.character);
    if (!ascii.empty()) {
      Command(ascii);
    } else {
      Literal();
      pending_ += static_cast<char>(cell.character);
    }
    if (++column_ > kColumns) {
      column_ = 1;
      ++row_;
    }
  }

  // The end of a row: the line ends of the literal text go on to the next
  // row drawn when it begins in column 1 close below, else the line of the
  // script just ends.
  void EndRow(int row, int next_column, int next_row) {
    if (row_ == row && next_column == 1 && next_row > row && next_row - row <= kLongestLineFeeds) {
      Literal();
      for (int i = row; i < next_row; ++i) pending_ += "\r\n";
      column_ = 1;
      row_ = next_row;
      return;
    }
    LineEnd();
  }

  void Flush() {
    part_->Write(pending_);
    size_ += pending_.size();
    pending_.clear();
    part_->Flush();
  }

 private:
  void Literal() {
    if (!literal_open_) pending_ += '#';
    literal_open_ = true;
  }

  void MoveTo(int column, int row) {
    if (column_ == column && row_ == row) return;
    // The cells between are blank and nothing has drawn them: blanks of the page's own colours.
    if (row_ == row && column > column_ && column - column_ <= kLongestSpaces && attribute_ == kBlankAttribute) {
      Literal();
      pending_.append(static_cast<size_t>(column - column_), ' ');
      column_ = column;
      return;
    }
    Command("~XY" + std::to_string(column) + "," + std::to_string(row) + "~");
    column_ = column;
    row_ = row;
  }

  // ~BCOLOR for the background, ~COLOR for the foreground and the blink bit, 16 more.
  void UseAttribute(uint8_t attribute) {
    if (attribute_ >= 0 && attribute_ == attribute) return;
    if (attribute_ < 0 || ((attribute_ ^ attribute) & screen::kBackgroundMask) != 0) {
      Command("~BCOLOR" + std::to_string((attribute & screen::kBackgroundMask) >> 4) + "~");
    }
    if (attribute_ < 0 || ((attribute_ ^ attribute) & (screen::kForegroundMask | screen::kBlinkBit)) != 0) {
      Command("~COLOR" + std::to_string(screen::ColourNumberOf(attribute)) + "~");
    }
    attribute_ = attribute;
  }

  devices::TextFileHandle* part_;
  std::string pending_;  // the row being written
  size_t size_ = 0;      // bytes of the part written before it
  bool literal_open_ = false;
  int column_ = 0;  // where the interpreter's cursor will be, 1-based; 0 when not known
  int row_ = 0;
  int attribute_ = -1;  // the colours it will write in; -1 when not known
};

// The first column of row `row` (1-based, of the page at `top`) that holds
// more than a blank; 0 for none.
int FirstDrawn(const art::Canvas& canvas, int top, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!art::IsBlank(canvas.At(top + row - 1, column - 1))) return column;
  }
  return 0;
}

}  // namespace

Conversion ConvertArt(const art::Art& art, devices::TextFileHandle& script, ShowProgress show, OpenPart open_part,
                      bool wait_at_end) {
  const art::Canvas& canvas = art.canvas;
  int height = canvas.Height();
  int pages = height == 0 ? 1 : (height + kRows - 1) / kRows;
  ScriptParts parts(script, open_part);
  Conversion result{1, 1, true};
  // What the art is, kept to a line of its own.
  std::string about = art::Description(art).substr(0, 200);
  ArtWriter writer(&script);
  writer.Begin(&script, art.ice, about);
  show(result.next_line);

  // Goes on in the next part; false when it may not be written.
  auto next_part = [&]() {
    if (!parts.OpenNext()) return false;
    writer.Command(parts.DoNext());
    if (!wait_at_end) writer.Command(kEnd);
    writer.LineEnd();
    writer.Flush();
    parts.GoOn();
    writer.Begin(&parts.Part(), art.ice, about);
    return true;
  };

  for (int page = 0; page < pages && result.whole; ++page) {
    int top = page * kRows;
    int rows = height - top < kRows ? height - top : kRows;
    bool row_24_drawn = false;
    // Row 0 stands for the page's start.
    for (int row = 0; row <= rows; ++row) {
      size_t room = row == 0 ? kPageStart.size() + 2 : kRowRoom;
      if (writer.Size() + room + kEndRoom > kScriptLimit) {
        if (!next_part()) {
          result.whole = false;
          break;
        }
        // The interpreter that runs the next part erases row 24 for its
        // loading line: a page it goes on with draws that row again first.
        if (row > 0) {
          for (int column = 1; column <= kColumns; ++column) {
            writer.Put(column, kRows - 1, canvas.At(top + kRows - 2, column - 1));
          }
          writer.LineEnd();
          row_24_drawn = true;
        }
      }
      if (row == 0) {
        writer.ClearPage();
        writer.LineEnd();
        continue;
      }
      int first = row == kRows - 1 && row_24_drawn ? 0 : FirstDrawn(canvas, top, row);
      if (first > 0) {
        for (int column = first; column <= kColumns; ++column) {
          Cell cell = canvas.At(top + row - 1, column - 1);
          if (!art::IsBlank(cell)) writer.Put(column, row, cell);
        }
        int next_row = row + 1;
        while (next_row <= rows && FirstDrawn(canvas, top, next_row) == 0) ++next_row;
        writer.EndRow(row, next_row <= rows ? FirstDrawn(canvas, top, next_row) : 0, next_row);
      }
      // In the file before the screen counts it.
      writer.Flush();
      show(++result.next_line);
    }
    if (!result.whole) break;
    bool last = page == pages - 1;
    writer.Command(last && !wait_at_end ? kEnd : kWait);
    writer.LineEnd();
    writer.Flush();
  }
  parts.Finish();
  result.parts = parts.Count();
  return result;
}

}  // namespace textconv
