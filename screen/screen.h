// The screen model: an 80 x 25 window of cells and its cursor, and the
// writing that changes them. A value: it knows nothing of terminals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  uint8_t character;  // code page 437
  uint8_t attribute;  // foreground, background and blink, as colour text mode keeps them
};

struct Screen {
  Cell cells[kRows][kColumns];
  uint8_t pristine[kRows][kColumns];  // 1 where nothing was written: the terminal's own text shows
  uint8_t cursor_column;              // 1..80
  uint8_t cursor_row;                 // 1..25
  uint32_t scrolls;                   // scrolls of the whole window so far, counted on
  uint32_t scrolls_at_clear;          // the count at the last clear: older scrolls need not be shown
  uint32_t bells;                     // bells rung so far, counted on
  uint8_t bright_backgrounds;         // 1: the blink bit shows a bright background, as a VGA with blinking off
};

// A blank window in attribute 7 that nothing has written, the cursor at 1,1.
void Initialise(Screen& screen);

// Writes at the cursor in `attribute`: 7 rings the bell, 8 moves one column
// left (not past column 1), 13 to column 1, 10 to the next row; every other
// byte is shown. After column 80 the next row; below row 25 the window scrolls.
void Write(Screen& screen, uint8_t attribute, std::string_view text);
void Write(Screen& screen, uint8_t attribute, uint8_t byte);
// The bytes Write acts on instead of showing them.
inline constexpr bool IsControlAction(uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

// Shows the character `byte` at the cursor, whatever its code, as writing to
// the video memory does: the cursor moves one column right, and on column 80
// stays, so the last cell of the window is written without a scroll.
void PutGlyph(Screen& screen, uint8_t attribute, uint8_t byte);

// Blanks the window in `attribute`; the cursor to 1,1.
void Clear(Screen& screen, uint8_t attribute);
// Blanks the cursor's row from the cursor on; the cursor stays.
void ClearToLineEnd(Screen& screen, uint8_t attribute);
// False, and nothing moves, unless 1..80 and 1..25.
bool MoveCursor(Screen& screen, uint8_t column, uint8_t row);

// Another program drew on the terminal: its text shows again until a cell is written.
void ForgetWritten(Screen& screen);

// The cursor and every cell as they must be, whatever the memory held: a
// screen another program could change is made sound before it is used.
void MakeSound(Screen& screen);

}  // namespace screen
