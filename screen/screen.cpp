// Writing, clearing and scrolling the window.
#include "screen/screen.h"

#include <cstring>

#include "screen/colours.h"

namespace screen {
namespace {

void ScrollUp(Screen& screen, uint8_t attribute) {
  std::memmove(&screen.cells[0], &screen.cells[1], sizeof(Cell) * kColumns * (kRows - 1));
  std::memmove(&screen.pristine[0], &screen.pristine[1], kColumns * (kRows - 1));
  for (int column = 0; column < kColumns; ++column) {
    screen.cells[kRows - 1][column] = Cell{' ', attribute};
    screen.pristine[kRows - 1][column] = 0;
  }
  ++screen.scrolls;
}

void NextRow(Screen& screen, uint8_t attribute) {
  if (screen.cursor_row < kRows) {
    ++screen.cursor_row;
  } else {
    ScrollUp(screen, attribute);
  }
}

// The cursor to the cell after the last one written, `next` counted from 0.
void AdvanceTo(Screen& screen, uint8_t attribute, int next) {
  if (next < kColumns) {
    screen.cursor_column = static_cast<uint8_t>(next + 1);
  } else {
    screen.cursor_column = 1;
    NextRow(screen, attribute);
  }
}

void PutControl(Screen& screen, uint8_t attribute, uint8_t byte) {
  switch (byte) {
    case 7:  // BEL
      ++screen.bells;
      break;
    case 8:  // BS: one column left, not past column 1
      if (screen.cursor_column > 1) --screen.cursor_column;
      break;
    case 10:  // LF: the next row, same column
      NextRow(screen, attribute);
      break;
    case 13:  // CR
      screen.cursor_column = 1;
      break;
  }
}

// The shown bytes of `text` from `from` on that fit the cursor's row (the
// first is not a control action); returns how many were taken.
size_t PutShownBytes(Screen& screen, uint8_t attribute, std::string_view text, size_t from) {
  int row = screen.cursor_row - 1;
  int column = screen.cursor_column - 1;
  size_t room = static_cast<size_t>(kColumns - column);
  size_t limit = text.size() - from < room ? text.size() - from : room;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data()) + from;
  size_t count = 0;
  while (count < limit && !IsControlAction(bytes[count])) ++count;
  Cell* cells = &screen.cells[row][column];
  for (size_t i = 0; i < count; ++i) cells[i] = Cell{bytes[i], attribute};
  std::memset(&screen.pristine[row][column], 0, count);
  AdvanceTo(screen, attribute, column + static_cast<int>(count));
  return count;
}

}  // namespace

void Initialise(Screen& screen) {
  std::memset(&screen, 0, sizeof screen);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      screen.cells[row][column] = Cell{' ', kDefaultAttribute};
      screen.pristine[row][column] = 1;
    }
  }
  screen.cursor_column = 1;
  screen.cursor_row = 1;
}

void Write(Screen& screen, uint8_t attribute, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (IsControlAction(byte)) {
      PutControl(screen, attribute, byte);
      ++i;
    } else {
      i += PutShownBytes(screen, attribute, text, i);
    }
  }
}

void Write(Screen& screen, uint8_t attribute, uint8_t byte) {
  char one = static_cast<char>(byte);
  Write(screen, attribute, std::string_view(&one, 1));
}

void PutGlyph(Screen& screen, uint8_t attribute, uint8_t byte) {
  int row = screen.cursor_row - 1;
  int column = screen.cursor_column - 1;
  screen.cells[row][column] = Cell{byte, attribute};
  screen.pristine[row][column] = 0;
  if (screen.cursor_column < kColumns) ++screen.cursor_column;
}

void Clear(Screen& screen, uint8_t attribute) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      screen.cells[row][column] = Cell{' ', attribute};
      screen.pristine[row][column] = 0;
    }
  }
  screen.cursor_column = 1;
  screen.cursor_row = 1;
  screen.scrolls_at_clear = screen.scrolls;  // every row is drawn anew anyway
}

void ClearToLineEnd(Screen& screen, uint8_t attribute) {
  int row = screen.cursor_row - 1;
  for (int column = screen.cursor_column - 1; column < kColumns; ++column) {
    screen.cells[row][column] = Cell{' ', attribute};
    screen.pristine[row][column] = 0;
  }
}

bool MoveCursor(Screen& screen, uint8_t column, uint8_t row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return false;
  screen.cursor_column = column;
  screen.cursor_row = row;
  return true;
}

void ForgetWritten(Screen& screen) { std::memset(screen.pristine, 1, sizeof screen.pristine); }

// Any byte is a character and an attribute, and the counters only ever move
// on: the cursor and the mode alone can lead outside what they may be.
void MakeSound(Screen& screen) {
  if (screen.cursor_column < 1) screen.cursor_column = 1;
  if (screen.cursor_column > kColumns) screen.cursor_column = kColumns;
  if (screen.cursor_row < 1) screen.cursor_row = 1;
  if (screen.cursor_row > kRows) screen.cursor_row = kRows;
  screen.bright_backgrounds = screen.bright_backgrounds != 0;
}

}  // namespace screen
