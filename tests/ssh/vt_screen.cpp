// The test terminal's parser: a byte at a time, state kept between feeds.
#include "tests/ssh/vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace vxtest {

// Turns a byte stream into a grid holding one UTF-8 string per cell. Feed sorts each byte by the
// current state, then hands glyphs to Put and finished CSI sequences to Control. Both work on one
// cursor, row_ and column_, which count from 1 while cells_ is indexed from 0. The state, the
// half-read sequence and the half-read glyph are members, so a sequence cut between two Feed calls
// resumes in the next.
VtScreen::VtScreen() : cells_(kRows, std::vector<std::string>(kColumns, " ")) {}

int VtScreen::Feed(const std::string& bytes) {
  int queries = 0;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (state_ == State::kEscape) {
      state_ = byte == '[' ? State::kCsi : State::kText;  // other escapes (charset, keypad) change no cell
      sequence_.clear();
      continue;
    }
    // The parameters collect until a final byte from 0x40 to 0x7e: ESC [ 5 ; 3 H gathers "5;3",
    // then calls Control('H', "5;3").
    if (state_ == State::kCsi) {
      if (byte == 0x18 || byte == 0x1a) {  // CAN, SUB - ECMA-48 8.3.6: the sequence is dropped
        state_ = State::kText;
      } else if (byte >= 0x40 && byte <= 0x7e) {
        state_ = State::kText;
        if (byte == 'n' && sequence_ == "6") ++queries;  // DSR 6, 8.3.35
        Control(static_cast<char>(byte), sequence_);
      } else {
        sequence_ += static_cast<char>(byte);
      }
      continue;
    }
    if (utf8_left_ > 0) {
      if ((byte & 0xc0) == 0x80) {
        utf8_ += static_cast<char>(byte);
        if (--utf8_left_ == 0) Put(utf8_);
        continue;
      }
      // The byte that broke the glyph is not consumed: it falls through to the checks below, so an
      // ESC or a letter there still takes effect.
      utf8_left_ = 0;
      Put("\xef\xbf\xbd");  // a cut sequence shows as U+FFFD
    }
    if (byte == 0x1b) {
      state_ = State::kEscape;
    } else if (byte == '\r') {
      column_ = 1;
      wrap_pending_ = false;
    } else if (byte == '\n') {
      LineFeed();
    } else if (byte == '\b') {
      if (column_ > 1) --column_;
      wrap_pending_ = false;
    } else if (byte < 0x20 || byte == 0x7f) {
      // BEL and the other controls show nothing.
    } else if (byte < 0x80) {
      Put(std::string(1, static_cast<char>(byte)));
    } else {
      // The lead byte's high bits give the length: 0xe2 yields 3, so two more bytes are awaited. A
      // stray continuation byte such as 0x80 yields 0.
      int length = (byte & 0xe0) == 0xc0 ? 2 : (byte & 0xf0) == 0xe0 ? 3 : (byte & 0xf8) == 0xf0 ? 4 : 0;
      if (length == 0) {
        Put("\xef\xbf\xbd");
      } else {
        utf8_ = std::string(1, static_cast<char>(byte));
        utf8_left_ = length - 1;
      }
    }
  }
  return queries;
}

void VtScreen::Put(const std::string& glyph) {
  // The 80th glyph leaves the cursor in column 80 with the wrap pending; only an 81st moves to the
  // next row. A CR LF after a full row therefore leaves no blank row.
  if (wrap_pending_) {
    column_ = 1;
    LineFeed();
  }
  cells_[row_ - 1][column_ - 1] = glyph;
  if (column_ == kColumns) {
    wrap_pending_ = true;  // xterm waits to wrap until the next glyph
  } else {
    ++column_;
  }
}

void VtScreen::LineFeed() {
  wrap_pending_ = false;
  // Only the region's last row scrolls. A cursor below the region moves down to row 25 and stays
  // there.
  if (row_ == bottom_) {
    ScrollUp();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void VtScreen::ScrollUp() {
  // Counting from 0, cells_[row] is the row below `row`. With a region of 2 to 5, rows 3 to 5 move
  // up to 2 to 4, row 5 turns blank and the rest stay.
  for (int row = top_; row < bottom_; ++row) cells_[row - 1] = cells_[row];
  cells_[bottom_ - 1] = std::vector<std::string>(kColumns, " ");
}

// Columns are clamped here, so a caller may pass a `last` beyond the edge; `row` must already be
// within 1 to kRows.
void VtScreen::EraseCells(int row, int first, int last) {
  for (int column = std::max(first, 1); column <= last && column <= kColumns; ++column) {
    cells_[row - 1][column - 1].assign(1, ' ');
  }
}

int VtScreen::Parameter(const std::string& parameters, int index, int fallback) const {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = parameters.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  // atoi stops at the next ';', so "5;3" gives 5 for index 0 and 3 for index 1. An empty or zero
  // parameter takes the fallback, as a missing one does.
  int value = std::atoi(parameters.c_str() + start);
  return value > 0 ? value : fallback;
}

void VtScreen::Control(char final, const std::string& parameters) {
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>')) return;  // private modes
  switch (final) {
    case 'H':  // CUP, 8.3.21
    case 'f':
      row_ = std::min(Parameter(parameters, 0, 1), static_cast<int>(kRows));
      column_ = std::min(Parameter(parameters, 1, 1), static_cast<int>(kColumns));
      wrap_pending_ = false;
      break;
    case 'A':
      row_ = std::max(1, row_ - Parameter(parameters, 0, 1));
      wrap_pending_ = false;
      break;
    case 'B':
      row_ = std::min(static_cast<int>(kRows), row_ + Parameter(parameters, 0, 1));
      wrap_pending_ = false;
      break;
    case 'C':
      column_ = std::min(static_cast<int>(kColumns), column_ + Parameter(parameters, 0, 1));
      wrap_pending_ = false;
      break;
    case 'D':
      column_ = std::max(1, column_ - Parameter(parameters, 0, 1));
      wrap_pending_ = false;
      break;
    case 'J': {  // ED, 8.3.39
      // An empty parameter reads as 0, which erases from the cursor to the end.
      int mode = std::atoi(parameters.c_str());
      if (mode == 2 || mode == 3) {
        for (int row = 1; row <= kRows; ++row) EraseCells(row, 1, kColumns);
      } else if (mode == 0) {
        EraseCells(row_, column_, kColumns);
        for (int row = row_ + 1; row <= kRows; ++row) EraseCells(row, 1, kColumns);
      } else {
        for (int row = 1; row < row_; ++row) EraseCells(row, 1, kColumns);
        EraseCells(row_, 1, column_);
      }
      break;
    }
    case 'K': {  // EL, 8.3.41
      int mode = std::atoi(parameters.c_str());
      if (mode == 0) EraseCells(row_, column_, kColumns);
      if (mode == 1) EraseCells(row_, 1, column_);
      if (mode == 2) EraseCells(row_, 1, kColumns);
      break;
    }
    case 'X':  // ECH, 8.3.38
      // The cursor's cell counts as the first: at column 10 a parameter of 3 blanks 10 to 12.
      EraseCells(row_, column_, column_ + Parameter(parameters, 0, 1) - 1);
      break;
    case 'r':  // DECSTBM: the region, and the cursor home
      top_ = Parameter(parameters, 0, 1);
      bottom_ = std::min(Parameter(parameters, 1, kRows), static_cast<int>(kRows));
      // A region needs at least two rows; "10;5" restores the full screen.
      if (top_ >= bottom_) {
        top_ = 1;
        bottom_ = kRows;
      }
      row_ = 1;
      column_ = 1;
      wrap_pending_ = false;
      break;
    default:  // SGR and the rest change no glyph
      break;
  }
}

std::string VtScreen::Row(int row) const {
  // A copy, so that trimming leaves the grid alone.
  std::vector<std::string> cells = cells_[row - 1];
  while (!cells.empty() && cells.back() == " ") cells.pop_back();
  std::string text;
  for (const std::string& cell : cells) text += cell;
  return text;
}

std::string VtScreen::Text() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += Row(row) + "\n";
  return text;
}

}  // namespace vxtest
